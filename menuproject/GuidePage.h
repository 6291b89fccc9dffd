#pragma once

#include "menuproject/MenuPage.h"
#include "menuproject/OperatedButton.h"

// The disc's main menu.
struct GuidePage : MenuPage {
    OperatedButton btnplay;
    OperatedButton btnintotitle;
};
