#pragma once

#include <string>

struct RenderPage;

// Where a page's sound comes from: its music when that file exists, from the music's
// start; else the sound of its background video, from the video's start. An empty path
// means a page without sound, whose clip carries silence.
struct PageSound {
    std::string path;
    double startSeconds = 0;
};

PageSound ChoosePageSound(const RenderPage& page);
