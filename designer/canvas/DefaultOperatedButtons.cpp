/*
 * Builds navigation buttons with default settings and sets up a new guide page with two of them.
 * MakeDefaultGuidePage first makes both at provisional places, because their sizes come from their
 * images, and then centres them.
 */
#include "designer/canvas/DefaultOperatedButtons.h"

#include "controls/helpers/ImageFile.h"
#include "designer/canvas/GetDefaultOperatedButtonImage.h"
#include "designer/canvas/PageItems.h"
#include "menuproject/GuidePage.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WideText.h"

LogFont DefaultOperatedButtonFont()
{
    LogFont font;
    WriteWideField(font.lfFaceName, u"Arial");
    font.lfHeight = 15;
    font.lfWidth = 6;
    return font;
}

OperatedButton MakeDefaultOperatedButton(const std::string& hostFolder, std::int32_t kind, int left, int top)
{
    OperatedButton button;
    const std::string image = GetDefaultOperatedButtonImage(hostFolder, kind);
    // An image that does not load gives the button no size.
    const QSize size = image.empty()
        ? QSize()
        : LoadImageFile(QString::fromStdString(image), PictureBound::OfPersonsPicture()).size();
    StorePathField(image, button.background);
    button.kind = kind;
    button.opacity = 1.0f;
    button.left = left;
    button.top = top;
    button.right = left + std::max(0, size.width());
    button.bottom = top + std::max(0, size.height());
    button.font = DefaultOperatedButtonFont();
    return button;
}

void MakeDefaultGuidePage(GuidePage& page, const std::string& hostFolder)
{
    page.duration = kNewPageDurationSeconds;
    StorePathField(GuidePageBitmapName(hostFolder), page.outputbackground);
    StorePathField(GuidePageClipName(hostFolder), page.outputmedia);
    OperatedButton& play = page.btnplay;
    OperatedButton& intoTitle = page.btnintotitle;
    play = MakeDefaultOperatedButton(hostFolder, kPlayButtonKind, 200, 300);
    intoTitle = MakeDefaultOperatedButton(hostFolder, kIntoTitleButtonKind, 460, 300);
    // The pair is centred across the page as one block; each is centred down it alone.
    const int shift = (kCanvasWidth - (intoTitle.right - play.left)) / 2 - play.left;
    for (OperatedButton* button : {&play, &intoTitle}) {
        button->left += shift;
        button->right += shift;
        // The height is taken before top changes; the provisional top of 300 has no effect on the
        // result.
        const int height = button->bottom - button->top;
        button->top = (kCanvasHeight - height) / 2;
        button->bottom = button->top + height;
    }
}
