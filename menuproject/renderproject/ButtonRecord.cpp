/*
 * Constructor and destructor are defined here because destroying chapterPages needs the complete
 * ChapterPageRecord.
 */
#include "menuproject/renderproject/ButtonRecord.h"

#include "menuproject/renderproject/ChapterPageRecord.h"

ButtonRecord::ButtonRecord() = default;

ButtonRecord::~ButtonRecord() = default;
