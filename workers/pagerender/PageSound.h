#pragma once

#include <string>

struct RenderPage;

// Where a page's sound comes from: its music when that file exists, from the music's
// start; else the sound of its background video, from the video's start. An empty path
// means a page without sound, whose clip carries silence.
struct PageSound {
    std::string path;
    double startSeconds = 0;
    bool music = false; // the path is the page's music
    // The page names music that is there but no file to read (a folder, a named pipe),
    // which is never opened: the page goes on without it.
    bool musicRefused = false;
};

PageSound ChoosePageSound(const RenderPage& page);
