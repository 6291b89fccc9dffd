#pragma once

#include <cstdint>
#include <string>

// The stock image of a navigation button kind (kPlayButtonKind to kBackButtonKind): the
// first picture by name (.jpg, .jpeg, .bmp, .png or .tiff, any case) among the regular
// files of hostFolder + "menu/image/buttons/<kind folder>/". Empty for another kind, or
// when the folder holds no such file.
std::string GetDefaultOperatedButtonImage(const std::string& hostFolder, std::int32_t kind);
