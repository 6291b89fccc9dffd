#pragma once

#include "menuproject/MenuProject.h"

#include <memory>
#include <string>

// The designer library's current template, kept from library start to library exit:
// the template whose path menu.xml names, and its pages, which new title and chapter
// pages copy their look from.
struct MenuTemplateState {
    std::string CurrentTemplatePath; // full path of the .qvmt file; empty at start
    std::unique_ptr<MenuProject> TemplateModel; // null until a template is loaded
};
