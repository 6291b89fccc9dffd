/*
 * Computes where the progress bar's frame, fill and caption go from the client size alone. The
 * frame covers the client, while fill and caption are measured in the picture, which begins 2
 * pixels further in.
 */
#include "controls/ProgressBarLayout.h"

#include "controls/TruncateToInt.h"

#include <algorithm>

ProgressBarLayout::ProgressBarLayout(const QSize& client)
    : m_client(client)
{
}

std::array<ProgressBarLayout::Slice, 3> ProgressBarLayout::frameSlices(const QSize& frame) const
{
    const int width = m_client.width();
    const int height = m_client.height();
    // Below 6 pixels of width the middle is empty and the two end slices overlap.
    const int middle = std::max(0, width - 2 * kFrameEndWidth);
    return {{
        {QRect(0, 0, kFrameEndWidth, height), QRect(0, 0, kFrameEndWidth, frame.height())},
        {QRect(kFrameEndWidth, 0, middle, height), QRect(kFrameEndWidth, 0, 1, frame.height())},
        {QRect(width - kFrameEndWidth, 0, kFrameEndWidth, height),
         QRect(frame.width() - kFrameEndWidth, 0, kFrameEndWidth, frame.height())},
    }};
}

QSize ProgressBarLayout::pictureSize() const
{
    return QSize(std::max(0, m_client.width() - 4), std::max(0, m_client.height() - 4));
}

QRect ProgressBarLayout::pictureTarget() const
{
    return QRect(QPoint(2, 2), pictureSize());
}

int ProgressBarLayout::fillWidth(double position, double scale) const
{
    // Written as a negation so that a not-a-number scale also fills nothing.
    if (!(scale > 0))
        return 0;
    const int width = pictureSize().width();
    return std::clamp(TruncateToInt(position / scale * width), 0, width);
}

QPoint ProgressBarLayout::captionOrigin(int captionLength) const
{
    const QSize picture = pictureSize();
    // Centres by the cell size: 4 characters in a 200 by 20 picture start at x = 100 - 12 = 88, y
    // = 3.
    return QPoint(picture.width() / 2 - kCaptionCharWidth * captionLength / 2, (picture.height() - kCaptionHeight) / 2);
}

double ClampProgressPosition(double position, double minimum, double maximum)
{
    // Any comparison with not-a-number is false, so the negation catches it here.
    if (!(position >= minimum))
        return minimum;
    return position > maximum ? maximum : position;
}
