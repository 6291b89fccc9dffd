/*
 * Builds the filter string that shows a title's frames as the encoder would get them, and the size
 * those pictures come out at. The constructor settles the record into target settings once; both
 * calls then plan the output picture from these and the incoming shape, so string and size agree.
 * Without settings only the pixel shape is corrected.
 */
#include "encoding/PreviewPictureChain.h"

#include "common/EncodingRecord.h"
#include "encoding/EncoderSetup.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <cmath>

namespace {

SourcePicture SourceOf(const PreviewPlayer::PictureShape& shape)
{
    return {shape.width, shape.height, shape.pixelAspect, shape.frameRate};
}

// Width x height with square pixels, the width even as the scaler wants it.
QSize SquarePixels(int width, int height, AVRational pixelAspect)
{
    // An unset pixel shape such as 0/1 counts as square.
    const double aspect = pixelAspect.num > 0 && pixelAspect.den > 0 ? av_q2d(pixelAspect) : 1.0;
    // Halved before rounding and doubled after, which gives the nearest even width: 720 at 12/11
    // is 785.45 and becomes 786.
    const int squareWidth = static_cast<int>(std::lround(width * aspect / 2)) * 2;
    return {squareWidth > 0 ? squareWidth : width, height};
}

} // namespace

PreviewPictureChain::PreviewPictureChain(const EncodingRecord& record)
{
    if (record.width >= 0 && record.height >= 0)
        m_target = MakeTargetSettings(record);
}

std::string PreviewPictureChain::operator()(const PreviewPlayer::PictureShape& shape) const
{
    const QSize shown = displaySize(shape);
    const std::string squared
        = "scale=" + std::to_string(shown.width()) + ":" + std::to_string(shown.height()) + ",setsar=1";
    if (!m_target)
        return squared;
    const SourcePicture source = SourceOf(shape);
    const OutputPicture picture = PlanOutputPicture(*m_target, source);
    // Squaring comes last, as it works on the target's pixel shape.
    return VideoFilterDescription(*m_target, source, picture, shape.startSeconds) + "," + squared;
}

QSize PreviewPictureChain::displaySize(const PreviewPlayer::PictureShape& shape) const
{
    if (!m_target)
        return SquarePixels(shape.width, shape.height, shape.pixelAspect);
    const OutputPicture picture = PlanOutputPicture(*m_target, SourceOf(shape));
    return SquarePixels(picture.width, picture.height, picture.pixelAspect);
}
