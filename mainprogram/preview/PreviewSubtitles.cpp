/*
 * Reads a title's subtitle file in a side task and gives the player an overlay made from its cues.
 * A read starts by dropping the one before it, then the task and the limit timer run side by side;
 * the timer only reports a slow file and does not stop the task. An item with subtitles off or no
 * media emits neither signal.
 */
#include "mainprogram/preview/PreviewSubtitles.h"

#include "encoding/PreviewPictureChain.h"
#include "mainprogram/preview/PreviewProcessors.h"
#include "mainprogram/titles/SourceItem.h"
#include "media/PreviewPlayer.h"
#include "media/SrtFile.h"

#include <memory>
#include <optional>
#include <vector>

PreviewSubtitles::PreviewSubtitles(PreviewPlayer& player, std::chrono::milliseconds answerLimit, QObject* parent)
    : QObject(parent)
    , m_player(player)
    , m_answerLimit(answerLimit)
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, [this] { emit silent(m_path); });
}

void PreviewSubtitles::read(const SourceItem& item, const EncodingRecord& record)
{
    // Comes before the early return, so a title without subtitles also drops the previous title's
    // read.
    forget();
    if (!item.subtitleOn || !item.media)
        return;
    // The overlay is laid out for the picture the chain gives this title's frames.
    PreviewPlayer::PictureShape shape;
    shape.width = item.media->width;
    shape.height = item.media->height;
    const QSize shown = PreviewPictureChain(record).displaySize(shape);
    m_path = item.srtFileName;
    // What the overlay needs of the item, for when the item may be gone.
    auto style = std::make_shared<const SubtitleStyle>(PreviewProcessors::SubtitleStyleOf(item));
    // The task captures its own copy of the path, so it touches neither the item nor this object
    // while reading.
    m_read = SideTasks::StartFor<std::optional<std::vector<SrtCue>>>(
        this,
        [path = m_path](std::stop_token) -> std::optional<std::vector<SrtCue>> {
            SrtFile file;
            if (file.load(path) != SrtFileState::Read)
                return std::nullopt;
            return file.cues();
        },
        [this, style, shown](std::optional<std::vector<SrtCue>> cues) {
            // Stopped first, so that silent() cannot follow an answer.
            m_limit.stop();
            // A failed read and a file without cues both set no overlay, but answered() is still
            // emitted.
            if (cues && !cues->empty())
                m_player.setSubtitleOverlay(PreviewProcessors::OverlayOf(*cues, *style, shown));
            emit answered();
        });
    m_limit.start(m_answerLimit);
}

// Stops the pending read and its limit only; an overlay the player already has stays there.
void PreviewSubtitles::forget()
{
    m_read.stop();
    m_limit.stop();
}
