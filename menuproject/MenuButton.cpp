/*
 * Defines the constructor and destructor where ChapterPage is a complete type, as destroying the
 * owned chapters requires.
 */
#include "menuproject/MenuButton.h"

#include "menuproject/ChapterPage.h"

MenuButton::MenuButton() = default;
MenuButton::~MenuButton() = default;
