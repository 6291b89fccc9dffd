#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The DVD project as the DVD builder reads it from "createdvd.xml": one video manager
// with its menus, and title sets with their own menus and titles.

// The four roles a pixel of the subpicture mask can have.
enum class MaskRole { Pattern = 0, Background = 1, Emphasis1 = 2, Emphasis2 = 3 };
inline constexpr int kMaskRoleCount = 4;

struct SubpictureColor {
    std::uint32_t rgb = 0; // 0xRRGGBB
    int contrast = 0; // 0 (transparent) to 15 (opaque)
};

// Colour and contrast per mask role in one button state; a role the project leaves out
// is transparent.
using ButtonStateColors = std::array<std::optional<SubpictureColor>, kMaskRoleCount>;

struct DvdMask {
    std::string file;
    std::array<std::uint32_t, kMaskRoleCount> roleColors{}; // 0xRRGGBB of each role in the file
};

struct DvdButton {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::string navigate;
};

struct DvdMenu {
    std::int32_t id = 0;
    std::string entry;
    std::string backgroundFile; // the menu's MPEG clip
    DvdMask mask;
    ButtonStateColors display;
    ButtonStateColors selection;
    ButtonStateColors action;
    std::vector<DvdButton> buttons;
};

struct DvdTitle {
    std::int32_t id = 0;
    std::string postNavigate;
    std::string chapters; // "hh:mm:ss;" per chapter
    std::string videoFile;
};

struct DvdTitleSet {
    std::vector<DvdMenu> menus;
    std::vector<DvdTitle> titles;
};

struct DvdProject {
    std::string firstPlayNavigate;
    std::vector<DvdMenu> managerMenus;
    std::vector<DvdTitleSet> titleSets;
};
