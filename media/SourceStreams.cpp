/*
 * Picks the picture stream by file order and the sound stream by FFmpeg's own ranking.
 */
#include "media/SourceStreams.h"

extern "C" {
#include <libavformat/avformat.h>
}

int PictureStreamOf(const AVFormatContext& context)
{
    for (unsigned index = 0; index < context.nb_streams; ++index) {
        const AVStream& stream = *context.streams[index];
        if (stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream.disposition & AV_DISPOSITION_ATTACHED_PIC))
            return static_cast<int>(index);
    }
    return -1;
}

int SoundStreamOf(AVFormatContext& context, int pictureStream)
{
    // Sound from the picture's own program is preferred, where the file has programs; each FFmpeg
    // error becomes -1.
    const int found = av_find_best_stream(&context, AVMEDIA_TYPE_AUDIO, -1, pictureStream, nullptr, 0);
    return found >= 0 ? found : -1;
}
