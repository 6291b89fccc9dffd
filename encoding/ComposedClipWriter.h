#pragma once

#include "encoding/EncoderSetup.h"
#include "encoding/TargetSettings.h"
#include "encoding/TargetWriter.h"
#include "media/FilterGraph.h"
#include "media/MediaError.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <string>

struct AVFrame;

// A target file made of pictures composed in memory (the still-image slideshows, the
// menu pages) and the sound that goes with them. Each picture is a whole frame of the
// target and stands from its start time until the next one's, in 100-ns ticks; the
// target's frame rate repeats or drops pictures. Callers hand the sound in step with
// the pictures, so the muxer can interleave the streams. The file carries its name only
// once it is complete (Muxer).
class ComposedClipWriter {
public:
    static constexpr int64_t kTicksPerSecond = 10000000;

    ComposedClipWriter() = default;
    ComposedClipWriter(const ComposedClipWriter&) = delete;
    ComposedClipWriter& operator=(const ComposedClipWriter&) = delete;

    // The size pictures are composed at: the target's frame, or for a target that keeps
    // the source's size, the record's size fitted to the standard.
    static QSize PictureSize(const TargetSettings& target, int recordWidth, int recordHeight);

    // audioChannels 0: a file without sound.
    MediaError open(const TargetSettings& target, QSize pictureSize, int audioChannels, const std::string& outputPath);
    // The encoder the sound must be shaped for (SoundTrack).
    const Encoder& audioEncoder() const { return m_writer.audioEncoder(); }
    bool hasPictures() const { return m_filterOpen; }

    // Start times must rise; a picture of another size is scaled to pictureSize.
    MediaError addPicture(const QImage& picture, int64_t startTicks);
    // A frame shaped for audioEncoder(), stamped in samples from the start.
    MediaError addSound(AVFrame& frame);
    // The last picture lasts until endTicks; completes and names the file, also after
    // a failure midway (which is then returned). Without a picture there is no file, and
    // nothing ever stays under a pending name.
    MediaError finish(int64_t endTicks);
    // Gives up: the pending file is removed.
    void close();
    // An error of this writer in words, with the system's own for a file that took no more.
    std::string failureText(MediaError error) const { return m_writer.failureText(error); }

private:
    MediaError openFilter();

    TargetSettings m_target;
    OutputPicture m_picture;
    SourcePicture m_source;
    TargetWriter m_writer;
    FilterGraph m_filter;
    bool m_filterOpen = false;
    bool m_open = false;
    MediaError m_failure = MediaError::None;
};
