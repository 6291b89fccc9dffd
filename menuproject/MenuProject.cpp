/*
 * Empties a menu project by destroying its pages, which take their buttons, texts and chapter
 * pages with them.
 */
#include "menuproject/MenuProject.h"

void FreeMenuProject(MenuProject& project)
{
    // The settings fields keep their values. LoadMenuProject refuses a project without a guide, so
    // a new one must be set before the next load.
    project.guide.reset();
    project.titles.clear();
}
