/*
 * Builds Arial fonts by filling a LogFont and handing it to QFontFromLogFont(); the title and text
 * variants differ only in the height and width they pass on.
 */
#include "controls/DefaultFonts.h"

#include "controls/helpers/QFontFromLogFont.h"

#include "platform/WideText.h"

namespace {

constexpr int kBoldWeight = 700;

bool CreateArialFont(QFont* font, int height, int width)
{
    // Null is refused before a font is built, and both public functions return this result
    // unchanged.
    if (!font)
        return false;
    *font = ArialFont(height, width, kBoldWeight);
    return true;
}

} // namespace

QFont ArialFont(int height, int width, int weight)
{
    LogFont logFont;
    logFont.lfHeight = height;
    logFont.lfWidth = width;
    logFont.lfWeight = weight;
    WriteWideField(logFont.lfFaceName, u"Arial");
    return QFontFromLogFont(logFont);
}

bool CreateDefaultTitleFont(QFont* font)
{
    return CreateArialFont(font, 18, 8);
}

bool CreateDefaultTextFont(QFont* font)
{
    return CreateArialFont(font, 16, 0);
}
