#include "workers/pagerender/PageClipRenderer.h"

#include "common/UnreadableMusicLine.h"
#include "encoding/SoundTrack.h"
#include "media/MediaError.h"
#include "menuproject/renderproject/RenderPage.h"
#include "workers/pagerender/ExtractionJob.h"
#include "workers/pagerender/FrameExtractionPlan.h"
#include "workers/pagerender/FrameFolder.h"
#include "workers/pagerender/PageClipTarget.h"
#include "workers/pagerender/PageComposer.h"
#include "workers/pagerender/PageRenderOptions.h"
#include "workers/pagerender/PageRenderProgress.h"
#include "workers/pagerender/PageSound.h"
#include "workers/pagerender/PageTiming.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <filesystem>

PageClipRenderer::PageClipRenderer(const PageRenderOptions& options, PageRenderProgress& progress)
    : m_options(options)
    , m_progress(progress)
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
    const MediaError opened
        = writer.open(target, QSize(kPageWidth, m_options.pageHeight), OutputChannels(target, 0), page.outputmedia);
    if (opened == MediaError::None)
        outcome = renderFrames(page, writer, target);
    else
        m_failureReason = "the page clip \"" + page.outputmedia + "\" cannot be made: " + writer.failureText(opened);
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
    const auto fail = [this, &page](const std::string& why) {
        m_failureReason = "the page clip \"" + page.outputmedia + "\" " + why;
        return Outcome::Failed;
    };
    if (timing.frameCount <= 0) {
        writer.close();
        return fail("has no frame in its " + std::to_string(page.duration) + " s");
    }
    SoundTrack track;
    if (const MediaError error
        = track.open(sound.path, sound.startSeconds, PageTiming::SamplesAt(timing.endTicks(), sampleRate), target,
                     writer.audioEncoder());
        error != MediaError::None) {
        writer.close();
        return fail("has no sound from \"" + sound.path + "\": " + MediaErrorText(error));
    }
    // Music that cannot be read leaves the page without it; the run names it at its end.
    if (sound.musicRefused || (sound.music && !track.fromSource()))
        WriteUnreadableMusicLine(MusicOwner::MenuPage, page.musicPath);

    // A frame that keeps the composer waiting: the block is looked at meanwhile, so a
    // cancel ends the page within a wait step.
    PageComposer composer(page, m_options.pageHeight, m_options.frameRate,
                          [this] { return m_progress.WritePageRenderBlock(); });
    MediaError soundError = MediaError::None;
    const auto writeSound = [&writer, &soundError](AVFrame& frame) {
        soundError = writer.addSound(frame);
        return soundError == MediaError::None;
    };
    for (std::int64_t frame = 0; frame < timing.frameCount; ++frame) {
        composer.composeFrame(frame);
        const std::int64_t stop = timing.frameStop(frame);
        // The sound goes in step with the pictures, so the muxer can interleave them.
        MediaError frameError = writer.addPicture(composer.frame(), timing.frameStart(frame));
        if (frameError == MediaError::None)
            frameError = track.readUntil(PageTiming::SamplesAt(stop, sampleRate), writeSound);
        if (frameError == MediaError::None)
            frameError = soundError;
        if (frameError != MediaError::None) {
            // A clip cut short is no page: nothing stays under its name.
            writer.close();
            return fail("failed at frame " + std::to_string(frame) + ": " + writer.failureText(frameError));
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
    MediaError endError = track.readUntil(track.lengthSamples(), writeSound);
    if (endError == MediaError::None)
        endError = soundError;
    const MediaError finished = writer.finish(timing.endTicks());
    if (endError == MediaError::None)
        endError = finished;
    if (endError != MediaError::None)
        return fail("cannot be completed: " + writer.failureText(endError));
    return Outcome::Written;
}
