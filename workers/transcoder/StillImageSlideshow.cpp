#include "StillImageSlideshow.h"

#include "ComposedClipWriter.h"
#include "ConversionBlockWriter.h"
#include "EncodingRecord.h"
#include "SlideshowPlan.h"
#include "SoundTrack.h"
#include "TargetSettings.h"
#include "TitleJob.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

constexpr std::int32_t kRefused = -1;

// Samples of the writer's sound from the start up to a time.
std::int64_t SamplesAt(std::int64_t ticks, const ComposedClipWriter& writer)
{
    const AVCodecContext* audio = writer.audioEncoder().context();
    return audio ? ticks * audio->sample_rate / SlideshowPlan::kTicksPerSecond : 0;
}

} // namespace

StillImageSlideshow::StillImageSlideshow(SlideshowCanvas::Placement placement, bool withMusic)
    : m_placement(placement), m_withMusic(withMusic)
{
}

std::int32_t StillImageSlideshow::run(const TitleJob& title, const EncodingRecord& record, ConversionBlockWriter& block) const
{
    if (title.isStillImage == 0)
        return kRefused;
    const std::optional<SlideshowPlan> plan = SlideshowPlan::Make(static_cast<std::int64_t>(title.images.size()), title.duration);
    if (!plan)
        return kRefused;

    const TargetSettings target = MakeTargetSettings(record);
    const QSize size = ComposedClipWriter::PictureSize(target, record.width, record.height);
    ComposedClipWriter writer;
    if (writer.open(target, size, m_withMusic ? OutputChannels(target, 0) : 0, title.outputPath) != MediaError::None)
        return kRefused;
    SoundTrack music;
    if (m_withMusic &&
        music.open(title.musicPath, 0, SamplesAt(plan->frameCount() * plan->frameTicks(), writer),
                   target, writer.audioEncoder()) != MediaError::None)
        return kRefused;

    std::vector<std::string> pictures;
    for (const TitleJobImage& image : title.images)
        pictures.push_back(image.sourcePath);
    SlideshowCanvas canvas(size.width(), size.height(), m_placement, std::move(pictures));

    bool soundWritten = true;
    const auto writeSound = [&writer, &soundWritten](AVFrame& frame) {
        soundWritten = writer.addSound(frame) == MediaError::None;
        return soundWritten;
    };
    std::int64_t endTicks = plan->frameCount() * plan->frameTicks();
    bool failed = false;
    for (std::int64_t frame = 0; frame < plan->frameCount(); ++frame) {
        const SlideshowPlan::Step step = plan->stepAt(frame);
        canvas.draw(step);
        // A frame that draws nothing repeats the one before: the writer's frame rate
        // repeats the last picture until the next one comes.
        if (step.draws && writer.addPicture(canvas.frame(), frame * plan->frameTicks()) != MediaError::None) {
            failed = true;
            endTicks = frame * plan->frameTicks();
            break;
        }
        const std::int64_t stopTicks = (frame + 1) * plan->frameTicks();
        if (m_withMusic &&
            (music.readUntil(SamplesAt(stopTicks, writer), writeSound) != MediaError::None || !soundWritten)) {
            failed = true;
            endTicks = stopTicks;
            break;
        }
        block.setProgress(static_cast<double>(frame) * 100 / static_cast<double>(plan->frameCount()));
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
    if (!failed && m_withMusic &&
        (music.readUntil(SamplesAt(endTicks, writer), writeSound) != MediaError::None || !soundWritten))
        failed = true;
    // Whatever stopped the frames, what was written is completed before it is reported.
    const bool completed = writer.hasPictures() && writer.finish(endTicks) == MediaError::None;
    writer.close();
    if (failed || !completed)
        return kRefused;
    block.finish(false);
    block.WriteConversionBlock();
    return 0;
}
