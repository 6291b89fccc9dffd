/*
 * Defines the constructor and destructor where MenuButton and MenuText are complete types, as
 * destroying the owned elements requires.
 */
#include "menuproject/MenuPage.h"

#include "menuproject/MenuButton.h"
#include "menuproject/MenuText.h"

MenuPage::MenuPage() = default;
MenuPage::~MenuPage() = default;
