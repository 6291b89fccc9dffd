#pragma once

#include "menuproject/MenuProject.h"

#include <memory>
#include <string>
#include <string_view>

struct LogFont;
struct MenuButton;
struct MenuText;
struct OperatedButton;

// Test helpers for building and comparing menu projects.

template <std::size_t N> void SetField(char16_t (&field)[N], std::u16string_view text)
{
    std::fill(std::begin(field), std::end(field), u'\0');
    std::copy(text.begin(), text.end(), field);
}

void SetPath(char16_t* field, const std::string& utf8Path);
LogFont MakeFont(std::int32_t height, std::int32_t weight, std::uint8_t italic, std::uint8_t charSet,
                 std::u16string_view face);

// A menu with every kind of page, button, text, background and sound: a guide page with a
// button and two texts, three title pages (the first with a video title button owning two
// chapter pages and a still-image title button, the second with a video background, the
// third empty). Stored file names use programFolder; previewbkimage files are made in
// existingFolder, so they are written.
std::unique_ptr<MenuProject> MakeRichProject(const std::string& programFolder, const std::string& existingFolder);

// A new project holding only a zero-filled guide page, as the designer passes to the reader.
std::unique_ptr<MenuProject> MakeEmptyProject();

// Every field the menu file carries, and the positions and back references of the tree.
void ExpectSameProject(const MenuProject& expected, const MenuProject& actual);
void ExpectSameText(const MenuText& expected, const MenuText& actual);
void ExpectSameOperatedButton(const OperatedButton& expected, const OperatedButton& actual);
