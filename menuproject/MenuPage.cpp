#include "MenuPage.h"

#include "MenuButton.h"
#include "MenuText.h"

MenuPage::MenuPage() = default;
MenuPage::~MenuPage() = default;
