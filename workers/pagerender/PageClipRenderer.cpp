#include "PageClipRenderer.h"

#include "ExtractionJob.h"
#include "FrameExtractionPlan.h"
#include "FrameFolder.h"
#include "PageClipTarget.h"
#include "PageComposer.h"
#include "PageRenderOptions.h"
#include "PageRenderProgress.h"
#include "PageSound.h"
#include "PageTiming.h"
#include "workers/pagerender/renderproject/RenderPage.h"
#include "workers/transcoder/encoding/SoundTrack.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <filesystem>

PageClipRenderer::PageClipRenderer(const PageRenderOptions& options, PageRenderProgress& progress)
    : m_options(options), m_progress(progress)
{
}

PageClipRenderer::Outcome PageClipRenderer::render(RenderPage& page)
{
    // The page's background frames come from an extraction thread, which sets the flag
    // once it has written all it will; a page without one has every frame it will get.
    ExtractionJob background(page.finished);
    background.StartFrameExtraction(
        FrameExtractionPlan::ForPageBackground(page, m_options.frameRate, m_options.pageHeight));

    const TargetSettings target = PageClipTarget(m_options.encoding, m_options.pageHeight);
    ComposedClipWriter writer;
    // Every clip carries sound, silence for a page without, as menus with sound want.
    Outcome outcome = Outcome::Failed;
    if (writer.open(target, QSize(kPageWidth, m_options.pageHeight), OutputChannels(target, 0), page.outputmedia) ==
        MediaError::None)
        outcome = renderFrames(page, writer, target);
    // Written, failed or stopped, the page's extraction ends with it and its frames go.
    background.StopFrameExtraction();
    RemovePageFrameFolders(page);
    return outcome;
}

PageClipRenderer::Outcome PageClipRenderer::renderFrames(RenderPage& page, ComposedClipWriter& writer,
                                                        const TargetSettings& target)
{
    const PageTiming timing(page.duration, m_options.frameRate);
    const int sampleRate = writer.audioEncoder().context()->sample_rate;
    const PageSound sound = ChoosePageSound(page);
    SoundTrack track;
    if (timing.frameCount <= 0 ||
        track.open(sound.path, sound.startSeconds, PageTiming::SamplesAt(timing.endTicks(), sampleRate), target,
                   writer.audioEncoder()) != MediaError::None) {
        writer.close();
        return Outcome::Failed;
    }

    // A frame that keeps the composer waiting: the block is looked at meanwhile, so a
    // cancel ends the page within a wait step.
    PageComposer composer(page, m_options.pageHeight, m_options.frameRate,
                          [this] { return m_progress.WritePageRenderBlock(); });
    bool soundWritten = true;
    const auto writeSound = [&writer, &soundWritten](AVFrame& frame) {
        soundWritten = writer.addSound(frame) == MediaError::None;
        return soundWritten;
    };
    for (std::int64_t frame = 0; frame < timing.frameCount; ++frame) {
        composer.composeFrame(frame);
        const std::int64_t stop = timing.frameStop(frame);
        // The sound goes in step with the pictures, so the muxer can interleave them.
        if (writer.addPicture(composer.frame(), timing.frameStart(frame)) != MediaError::None ||
            track.readUntil(PageTiming::SamplesAt(stop, sampleRate), writeSound) != MediaError::None || !soundWritten) {
            // The clip stays as far as it was written.
            writer.finish(stop);
            return Outcome::Failed;
        }
        if (!m_progress.reportPageProgress(page, timing.percentAt(stop))) {
            writer.close();
            return Outcome::Stopped;
        }
        const std::string usedBackground = composer.takeUsedBackgroundFile();
        if (!usedBackground.empty()) {
            std::error_code error;
            std::filesystem::remove(usedBackground, error);
        }
    }
    const bool soundComplete = track.readUntil(track.lengthSamples(), writeSound) == MediaError::None && soundWritten;
    const bool written = writer.finish(timing.endTicks()) == MediaError::None;
    return soundComplete && written ? Outcome::Written : Outcome::Failed;
}
