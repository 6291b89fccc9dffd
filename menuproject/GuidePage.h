#pragma once

#include "MenuPage.h"
#include "OperatedButton.h"

// The disc's main menu.
struct GuidePage : MenuPage {
    OperatedButton btnplay;
    OperatedButton btnintotitle;
};
