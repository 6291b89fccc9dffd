#pragma once

#include "common/PageRenderBlock.h"

#include <string>
#include <vector>

// Every file the page renderer reads for these page jobs of the program folder (with a
// trailing '/'), each once, in page order: a page's music, its bitmap or background video,
// the pictures of the navigation buttons drawn over a video, and the pictures and clips of
// its buttons. None when the renderer's menu project does not read.
std::vector<std::string> MenuPageInputs(const std::string& programFolder, const std::vector<PageRenderBlock>& jobs);

// The music each of these page jobs names, empty where none or where the project does not
// read, in job order.
std::vector<std::string> MenuPageMusic(const std::string& programFolder, const std::vector<PageRenderBlock>& jobs);
