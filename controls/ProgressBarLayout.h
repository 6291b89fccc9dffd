#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

// The arithmetic of the skinned progress bar: a frame picture drawn in three slices, and
// 2 pixels inside it the bar's picture (background pattern, filled part, caption), drawn at
// the size it shows so the caption keeps its shape. Positions are percentages of the
// scale; minimum and maximum only clamp them.
class ProgressBarLayout {
public:
    // The caption font's designed cell, which places the caption.
    static constexpr int kCaptionCharWidth = 6;
    static constexpr int kCaptionHeight = 14;
    // The frame's end slices are this wide; the column after the left one is stretched.
    static constexpr int kFrameEndWidth = 3;

    struct Slice {
        QRect destination;
        QRect source;
    };

    explicit ProgressBarLayout(const QSize& client);

    // The three slices of a frame picture of the given size: left end, stretched middle
    // column, right end, each over the bar's full height. Slices without room are empty.
    std::array<Slice, 3> frameSlices(const QSize& frame) const;

    // The bar's own picture, and where it is drawn.
    QSize pictureSize() const;
    QRect pictureTarget() const;
    // How much of the picture's width the position fills.
    int fillWidth(double position, double scale) const;
    // Where a caption of that many characters starts in the picture.
    QPoint captionOrigin(int captionLength) const;

private:
    QSize m_client;
};

// A position clamped into [minimum, maximum]; not-a-number reads as the minimum.
double ClampProgressPosition(double position, double minimum, double maximum);
