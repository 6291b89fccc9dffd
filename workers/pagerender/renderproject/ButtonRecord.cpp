/*
 * Constructs and destroys buttons where ChapterPageRecord's header is included, since deleting
 * their chapter pages needs the complete type.
 */
#include "workers/pagerender/renderproject/ButtonRecord.h"

#include "workers/pagerender/renderproject/ChapterPageRecord.h"

ButtonRecord::ButtonRecord() = default;

ButtonRecord::~ButtonRecord() = default;
