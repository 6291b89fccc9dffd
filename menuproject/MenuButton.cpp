#include "MenuButton.h"

#include "ChapterPage.h"

MenuButton::MenuButton() = default;
MenuButton::~MenuButton() = default;
