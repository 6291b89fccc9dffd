#include "controls/DefaultFonts.h"

#include "controls/helpers/QFontFromLogFont.h"

#include "platform/WideText.h"

namespace {

constexpr int kBoldWeight = 700;

bool CreateArialFont(QFont* font, int height, int width)
{
    if (!font)
        return false;
    LogFont logFont;
    logFont.lfHeight = height;
    logFont.lfWidth = width;
    logFont.lfWeight = kBoldWeight;
    WriteWideField(logFont.lfFaceName, u"Arial");
    *font = QFontFromLogFont(logFont);
    return true;
}

} // namespace

bool CreateDefaultTitleFont(QFont* font)
{
    return CreateArialFont(font, 18, 8);
}

bool CreateDefaultTextFont(QFont* font)
{
    return CreateArialFont(font, 16, 0);
}
