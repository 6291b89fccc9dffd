#include "workers/transcoder/StillImageSlideshow.h"

#include "common/EncodingRecord.h"
#include "common/FailureLine.h"
#include "common/TitleJob.h"
#include "common/UnreadablePictureLine.h"
#include "encoding/ComposedClipWriter.h"
#include "encoding/SoundTrack.h"
#include "encoding/TargetSettings.h"
#include "media/MediaError.h"
#include "workers/transcoder/ConversionBlockWriter.h"
#include "workers/transcoder/SlideshowPlan.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/mathematics.h>
}

namespace {

constexpr std::int32_t kRefused = -1;

std::int32_t Refuse(const std::string& reason)
{
    WriteFailureLine(reason);
    return kRefused;
}

constexpr AVRational kTickTimeBase{1, static_cast<int>(SlideshowPlan::kTicksPerSecond)};

// Start of a frame of the target's frame rate, in ticks.
std::int64_t FrameStartTicks(std::int64_t frame, AVRational frameRate)
{
    return av_rescale_q(frame, av_inv_q(frameRate), kTickTimeBase);
}

// Samples of the writer's sound from the start up to a time.
std::int64_t SamplesAt(std::int64_t ticks, const ComposedClipWriter& writer)
{
    const AVCodecContext* audio = writer.audioEncoder().context();
    return audio ? ticks * audio->sample_rate / SlideshowPlan::kTicksPerSecond : 0;
}

} // namespace

StillImageSlideshow::StillImageSlideshow(SlideshowCanvas::Placement placement, bool withMusic)
    : m_placement(placement)
    , m_withMusic(withMusic)
{
}

std::int32_t StillImageSlideshow::run(const TitleJob& title, const EncodingRecord& record,
                                      ConversionBlockWriter& block) const
{
    if (title.isStillImage == 0)
        return Refuse("title " + std::to_string(title.id) + " is no still-image title");
    const std::optional<SlideshowPlan> plan
        = SlideshowPlan::Make(static_cast<std::int64_t>(title.images.size()), title.duration);
    if (!plan)
        return Refuse("a slideshow of " + std::to_string(title.images.size()) + " pictures over "
                      + std::to_string(title.duration) + " s: it needs a picture and from 1 to "
                      + std::to_string(SlideshowPlan::kLongestSeconds) + " s");

    const TargetSettings target = MakeTargetSettings(record);
    const QSize size = ComposedClipWriter::PictureSize(target, record.width, record.height);
    std::vector<std::string> pictures;
    for (const TitleJobImage& image : title.images)
        pictures.push_back(image.sourcePath);
    SlideshowCanvas canvas(size.width(), size.height(), m_placement, std::move(pictures));
    // Pictures that do not load are passed over, but a show without any is no slideshow.
    if (!canvas.anyPictureLoads())
        return Refuse("none of the slideshow's " + std::to_string(title.images.size()) + " pictures can be loaded");

    // Without music the show has silence: every title of a disc carries the same streams,
    // and players lose their step between titles that do not.
    ComposedClipWriter writer;
    if (const MediaError error = writer.open(target, size, OutputChannels(target, 0), title.outputPath);
        error != MediaError::None)
        return Refuse("the output " + title.outputPath + " cannot be made: " + writer.failureText(error));
    SoundTrack music;
    if (const MediaError error
        = music.open(m_withMusic ? title.musicPath : std::string(), 0,
                     SamplesAt(plan->frameCount() * plan->frameTicks(), writer), target, writer.audioEncoder());
        error != MediaError::None)
        return Refuse("the sound of " + title.outputPath + " cannot be made: " + MediaErrorText(error));

    MediaError soundWritten = MediaError::None;
    const auto writeSound = [&writer, &soundWritten](AVFrame& frame) {
        soundWritten = writer.addSound(frame);
        return soundWritten == MediaError::None;
    };
    const auto addMusicUntil = [&](std::int64_t ticks) {
        const MediaError read = music.readUntil(SamplesAt(ticks, writer), writeSound);
        return read != MediaError::None ? read : soundWritten;
    };
    // Every frame of the target is handed to the writer, so the stop is looked at and the
    // progress counted at every frame written, however long a picture stands.
    std::int64_t endTicks = plan->frameCount() * plan->frameTicks();
    const std::int64_t frameCount = av_rescale_q(endTicks, kTickTimeBase, av_inv_q(target.frameRate));
    std::int64_t nextStep = 0;
    MediaError failure = MediaError::None;
    for (std::int64_t frame = 0; frame < frameCount; ++frame) {
        const std::int64_t startTicks = FrameStartTicks(frame, target.frameRate);
        // Every step of the plan begun by this frame is drawn in order: a stretched show
        // blends each step over the one before.
        for (; nextStep < plan->frameCount() && nextStep * plan->frameTicks() <= startTicks; ++nextStep)
            canvas.draw(plan->stepAt(nextStep));
        if ((failure = writer.addPicture(canvas.frame(), startTicks)) != MediaError::None) {
            endTicks = startTicks;
            break;
        }
        const std::int64_t stopTicks = FrameStartTicks(frame + 1, target.frameRate);
        if ((failure = addMusicUntil(stopTicks)) != MediaError::None) {
            endTicks = stopTicks;
            break;
        }
        block.setProgress(static_cast<double>(frame + 1) * 100 / static_cast<double>(frameCount));
        if (!block.WriteConversionBlock()) {
            // A stop: the shorter file stands, unless music was to go with it.
            if (m_withMusic) {
                writer.close();
                return kRefused;
            }
            endTicks = stopTicks;
            break;
        }
    }
    if (failure == MediaError::None)
        failure = addMusicUntil(endTicks);
    // Whatever stopped the frames, what was written is completed before it is reported.
    const MediaError completed = writer.hasPictures() ? writer.finish(endTicks) : MediaError::NoStream;
    writer.close();
    if (failure == MediaError::None)
        failure = completed;
    if (failure != MediaError::None)
        return Refuse("the slideshow " + title.outputPath + " failed: " + writer.failureText(failure));
    for (const std::int64_t index : canvas.unreadablePictures())
        WriteUnreadablePictureLine(static_cast<std::size_t>(index) + 1,
                                   title.images[static_cast<std::size_t>(index)].sourcePath);
    block.finish(false);
    block.WriteConversionBlock();
    return 0;
}
