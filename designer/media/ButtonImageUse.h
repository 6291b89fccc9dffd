#pragma once

#include <string>

struct MenuProject;

// Whether any button of the project but the one at except (a MenuButton or an
// OperatedButton; null: every button) shows the picture at imagePath, as its picture or
// as its other picture.
bool IsImageUsedByOtherButton(const MenuProject& project, const std::string& imagePath, const void* except);

// Deletes the picture file unless another button uses it; whether it was deleted.
bool RemoveUnusedButtonImage(const MenuProject& project, const std::string& imagePath, const void* except);
