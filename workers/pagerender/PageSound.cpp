#include "workers/pagerender/PageSound.h"

#include "menuproject/renderproject/RenderPage.h"
#include "platform/WholeFile.h"

#include <filesystem>
#include <system_error>

PageSound ChoosePageSound(const RenderPage& page)
{
    if (IsExistingFile(page.musicPath))
        return {page.musicPath, page.musicStart, true};
    // Music that is gone is named by the run, which saw it at Start.
    std::error_code error;
    const bool refused = !page.musicPath.empty() && std::filesystem::exists(page.musicPath, error);
    if (page.usevideoforbk != 0 && page.videoHasAudio != 0)
        return {page.videoPath, page.videoStart, false, refused};
    return {{}, 0, false, refused};
}
