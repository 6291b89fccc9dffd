/*
 * Defaults the constructor and destructor here, where ChapterPageRecord.h is included.
 */
#include "ButtonRecord.h"

#include "ChapterPageRecord.h"

ButtonRecord::ButtonRecord() = default;

ButtonRecord::~ButtonRecord() = default;
