#pragma once

#include <string>
#include <vector>

struct MenuProject;

// Whether any button of the project but the one at except (a MenuButton or an
// OperatedButton; null: every button) shows the picture at imagePath, as its picture or
// as its other picture.
bool IsImageUsedByOtherButton(const MenuProject& project, const std::string& imagePath, const void* except);

// Deletes the picture file unless another button uses it; whether it was deleted.
bool RemoveUnusedButtonImage(const MenuProject& project, const std::string& imagePath, const void* except);

// The stock pictures of a button folder: its .jpg, .jpeg, .bmp, .png and .tiff files in
// any case, in name order; none when the folder is missing.
std::vector<std::string> ListButtonImages(const std::string& folder);

// Copies a picture of the user's into the button folder as <folder><stamp><file name>,
// under a name of its own when that is taken. The copy's path; empty when it failed.
std::string CopyButtonImage(const std::string& folder, const std::string& picture, const std::string& stamp);
