/*
 * Views the frame's own rows as a QImage, then copies it to own the pixels.
 */
#include "media/FrameImage.h"

extern "C" {
#include <libavutil/frame.h>
}

QImage CopyRgbFrameToImage(const AVFrame& frame)
{
    const QImage view(frame.data[0], frame.width, frame.height, frame.linesize[0], QImage::Format_RGB888);
    return view.copy();
}
