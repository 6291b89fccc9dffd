#include "workers/transcoder/SlideShow.h"

#include "common/EncodingRecord.h"
#include "common/FailureLine.h"
#include "common/TitleJob.h"
#include "common/UnreadableMusicLine.h"
#include "platform/WholeFile.h"
#include "workers/transcoder/ConversionBlockWriter.h"
#include "workers/transcoder/StillImageSlideshow.h"

#include <filesystem>

using Placement = SlideshowCanvas::Placement;

std::int32_t MakeSlideshow(const TitleJob& title, const EncodingRecord& record, ConversionBlockWriter& block)
{
    return StillImageSlideshow(Placement::KeepRatio, false).run(title, record, block);
}

std::int32_t MakeSlideshowStretched(const TitleJob& title, const EncodingRecord& record, ConversionBlockWriter& block)
{
    return StillImageSlideshow(Placement::Stretch, false).run(title, record, block);
}

std::int32_t MakeSlideshowWithMusic(const TitleJob& title, const EncodingRecord& record, ConversionBlockWriter& block)
{
    return StillImageSlideshow(Placement::KeepRatio, true).run(title, record, block);
}

std::int32_t MakeSlideshowWithMusicStretched(const TitleJob& title, const EncodingRecord& record,
                                             ConversionBlockWriter& block)
{
    return StillImageSlideshow(Placement::Stretch, true).run(title, record, block);
}

void ConvertStillImageTitle(const TitleJob& title, const EncodingRecord& record, ConversionBlockWriter& block)
{
    // Music that is there but no file to read (a named pipe, a device) would block the show
    // or never end: the title fails naming it, rather than going on without its music.
    std::error_code error;
    if (!title.musicPath.empty() && std::filesystem::exists(title.musicPath, error)
        && !IsExistingFile(title.musicPath)) {
        WriteFailureLine("the music " + title.musicPath + " is not a regular file");
        block.finish(true);
        block.WriteConversionBlock();
        return;
    }
    const bool music = IsExistingFile(title.musicPath);
    // Music that is gone (a stick pulled, the file moved) leaves the show silent, and the
    // run names it at its end.
    if (!title.musicPath.empty() && !music)
        WriteUnreadableMusicLine(MusicOwner::Slideshow, title.musicPath);
    const bool stretch = record.resizeMode == ResizeMode::Stretch;
    std::int32_t result = 0;
    if (music)
        result = stretch ? MakeSlideshowWithMusicStretched(title, record, block)
                         : MakeSlideshowWithMusic(title, record, block);
    else
        result = stretch ? MakeSlideshowStretched(title, record, block) : MakeSlideshow(title, record, block);
    if (result < 0) {
        block.finish(true);
        block.WriteConversionBlock();
    }
}
