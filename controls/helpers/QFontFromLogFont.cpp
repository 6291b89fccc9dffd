/*
 * Translates between LogFont records and QFont. On the way to Qt the order matters: family, style
 * and weight are set first, then the size, then the stretch, because the later steps measure the
 * font as set up so far. On the way back the size becomes a negative height, which means the em
 * size rather than the cell height. StoreFaceName serves that direction and fits the name to its
 * fixed field.
 */
#include "controls/helpers/QFontFromLogFont.h"

#include "platform/WideText.h"

#include <QFontMetricsF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Low two bits of lfPitchAndFamily.
constexpr std::uint8_t kFixedPitch = 1;
// High four bits of lfPitchAndFamily.
constexpr std::uint8_t kFamilyRoman = 0x10;
constexpr std::uint8_t kFamilySwiss = 0x20;
constexpr std::uint8_t kFamilyModern = 0x30;
constexpr std::uint8_t kFamilyScript = 0x40;
constexpr std::uint8_t kFamilyDecorative = 0x50;
constexpr std::uint8_t kNonAntialiasedQuality = 3;

// A large size at which the face is measured, so rounding stays small.
constexpr int kMeasuringPixelSize = 200;
// The largest pixel size given to Qt.
constexpr qreal kLargestPixelSize = 1000000;

// The static initialiser registers the substitutions once, on the first call; later calls cost
// only a check.
void SubstituteMetricCompatibleFaces()
{
    static const bool done = [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        return true;
    }();
    (void)done;
}

// Clamping before rounding keeps the value within int, and a tiny height still gives 1 because Qt
// takes no pixel size of 0.
int PixelSize(qreal pixels)
{
    return static_cast<int>(std::lround(std::clamp<qreal>(pixels, 1, kLargestPixelSize)));
}

QFont::StyleHint StyleHintOf(std::uint8_t pitchAndFamily)
{
    switch (pitchAndFamily & 0xF0) {
    case kFamilyRoman:
        return QFont::Serif;
    case kFamilySwiss:
        return QFont::SansSerif;
    case kFamilyModern:
        return QFont::TypeWriter;
    case kFamilyScript:
        return QFont::Cursive;
    case kFamilyDecorative:
        return QFont::Decorative;
    default:
        return QFont::AnyStyle;
    }
}

} // namespace

QFont QFontFromLogFont(const LogFont& logFont)
{
    SubstituteMetricCompatibleFaces();

    QFont font;
    const std::u16string face = ReadWideField(logFont.lfFaceName);
    if (!face.empty())
        font.setFamily(QString::fromStdU16String(face));
    font.setStyleHint(StyleHintOf(logFont.lfPitchAndFamily),
                      logFont.lfQuality == kNonAntialiasedQuality ? QFont::NoAntialias : QFont::PreferDefault);
    if ((logFont.lfPitchAndFamily & 0x03) == kFixedPitch)
        font.setFixedPitch(true);
    // A weight of 0 or less counts as normal, and the upper cap is the largest weight QFont
    // accepts.
    font.setWeight(logFont.lfWeight <= 0 ? QFont::Normal : QFont::Weight(std::min(logFont.lfWeight, 1000)));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);

    // Sizes are worked out in floating point and clamped before they become integers, so
    // no height or width of a file overflows.
    if (logFont.lfHeight < 0) {
        // The conversion comes before the minus sign, as the smallest 32-bit integer has no
        // positive counterpart.
        font.setPixelSize(PixelSize(-static_cast<qreal>(logFont.lfHeight)));
    } else if (logFont.lfHeight > 0) {
        // A cell height includes the internal leading: scale it down to the em size.
        font.setPixelSize(kMeasuringPixelSize);
        // If the face measures 230 high at pixel size 200, a cell height of 23 gives 23 x 200 /
        // 230 = 20 pixels.
        const qreal cellHeight = QFontMetricsF(font).height();
        const qreal height = logFont.lfHeight;
        font.setPixelSize(PixelSize(cellHeight > 0 ? height * kMeasuringPixelSize / cellHeight : height));
    }

    if (logFont.lfWidth > 0) {
        // Measured at the final pixel size, as the stretch is a percentage of the natural width: a
        // wanted width of 12 against an average of 8 gives 150.
        const qreal averageWidth = QFontMetricsF(font).averageCharWidth();
        if (averageWidth > 0)
            font.setStretch(
                static_cast<int>(std::lround(std::clamp(logFont.lfWidth * 100.0 / averageWidth, 1.0, 4000.0))));
    }
    return font;
}

LogFont LogFontFromQFont(const QFont& font, int dotsPerInchY)
{
    LogFont logFont;
    if (font.pixelSize() > 0) {
        logFont.lfHeight = -font.pixelSize();
    } else {
        // Points are rounded to a whole number before scaling: 10.5 becomes 11, and at 96 dots per
        // inch 14.67 rounds to a height of -15.
        const int points = static_cast<int>(std::lround(font.pointSizeF()));
        logFont.lfHeight = -static_cast<std::int32_t>(std::lround(static_cast<double>(points) * dotsPerInchY / 72.0));
    }
    logFont.lfWeight = font.weight();
    logFont.lfItalic = font.italic() ? 1 : 0;
    logFont.lfUnderline = font.underline() ? 1 : 0;
    logFont.lfStrikeOut = font.strikeOut() ? 1 : 0;
    StoreFaceName(logFont, font.family().toStdU16String());
    return logFont;
}

void StoreFaceName(LogFont& logFont, std::u16string face)
{
    constexpr std::size_t kFaceUnits = std::size(LogFont{}.lfFaceName) - 1;
    if (face.size() > kFaceUnits) {
        // If the last unit that fits is a high surrogate, its partner falls beyond the cut, so the
        // name ends one unit earlier, at 30 instead of 31.
        const bool splitsPair = QChar::isHighSurrogate(face[kFaceUnits - 1]);
        face.resize(splitsPair ? kFaceUnits - 1 : kFaceUnits);
    }
    WriteWideField(logFont.lfFaceName, face);
}
