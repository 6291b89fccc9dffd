#pragma once

#include <QSize>

#include <string>

// The largest frame a title or a menu page has (a PAL DVD's).
inline constexpr QSize kLargestFrame{720, 576};

// The largest picture a reader decodes for the place the picture fills: four times as wide and
// as high as its place. Every picture load names one, so no file decides alone how much memory
// and time its decoding takes. There is no bound without a place.
class PictureBound {
public:
    static constexpr int kTimesItsPlace = 4;

    // A picture of the program's own (a skin's, a mask, a stock thumbnail): one larger than its
    // bound is refused, and the start names it.
    static constexpr PictureBound OfPlace(QSize place) { return PictureBound(place, false); }
    // A person's own picture, whose place is the frame or page it fills, at most kLargestFrame:
    // one larger than its bound is decoded at the largest size within it where its format
    // decodes smaller (JPEG and PNG), and refused otherwise.
    static constexpr PictureBound OfPersonsPicture() { return PictureBound(kLargestFrame, true); }

    constexpr QSize place() const { return m_place; }
    constexpr QSize largest() const
    {
        return QSize(m_place.width() * kTimesItsPlace, m_place.height() * kTimesItsPlace);
    }
    // Whether a picture of that size decodes whole; a size no header gave is not.
    constexpr bool holds(QSize size) const
    {
        return size.isValid() && !size.isEmpty() && size.width() <= largest().width()
            && size.height() <= largest().height();
    }
    constexpr bool decodesSmaller() const { return m_decodesSmaller; }

private:
    constexpr PictureBound(QSize place, bool decodesSmaller)
        : m_place(place.isValid() ? place : QSize(0, 0))
        , m_decodesSmaller(decodesSmaller)
    {
    }

    QSize m_place;
    bool m_decodesSmaller;
};

// A picture's size as a message names it: "720 x 576".
inline std::string PictureSizeText(QSize size)
{
    return std::to_string(size.width()) + " x " + std::to_string(size.height());
}
