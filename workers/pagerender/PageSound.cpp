#include "workers/pagerender/PageSound.h"

#include "menuproject/renderproject/RenderPage.h"
#include "platform/WholeFile.h"

PageSound ChoosePageSound(const RenderPage& page)
{
    if (IsExistingFile(page.musicPath))
        return {page.musicPath, page.musicStart};
    if (page.usevideoforbk != 0 && page.videoHasAudio != 0)
        return {page.videoPath, page.videoStart};
    return {};
}
