#pragma once

#include <string_view>

// Whose music a line names.
enum class MusicOwner {
    Slideshow,
    MenuPage,
};

// Music that could not be read leaves a slideshow or a menu page without it, and the title
// or the page still succeeds; the worker says so in one line on standard error,
// "QvTranscoder: the music of the slideshow cannot be read: <path>" or "QvPageRender: the
// music of the menu page cannot be read: <path>". The parent names the music from its own
// job file.
void WriteUnreadableMusicLine(MusicOwner owner, std::string_view path);

// Whether the line is such a line about that owner's music.
bool IsUnreadableMusicLine(MusicOwner owner, std::string_view line);
