#include "PageSound.h"

#include "RenderPage.h"

#include <filesystem>

PageSound ChoosePageSound(const RenderPage& page)
{
    std::error_code error;
    if (!page.musicPath.empty() && std::filesystem::is_regular_file(page.musicPath, error))
        return {page.musicPath, page.musicStart};
    if (page.usevideoforbk != 0 && page.videoHasAudio != 0)
        return {page.videoPath, page.videoStart};
    return {};
}
