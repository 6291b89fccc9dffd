#include "designer/canvas/PageComposition.h"

#include "controls/helpers/ImageFile.h"
#include "controls/helpers/PageTextPainter.h"
#include "controls/helpers/QFontFromLogFont.h"
#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageItems.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WholeFile.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

QImage BlackPage()
{
    QImage page(kCanvasWidth, kCanvasHeight, QImage::Format_RGB32);
    page.fill(Qt::black);
    return page;
}

QString FieldString(const char16_t* field, std::size_t capacity)
{
    const std::u16string_view text = FieldText(field, capacity);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The picture of a file that exists and decodes; null otherwise.
QImage LoadPicture(const char16_t (&path)[kMenuPathUnits])
{
    const std::string file = FieldUtf8(path);
    return IsExistingFile(file) ? LoadImageFile(QString::fromStdString(file), PictureBound::OfPersonsPicture())
                                : QImage();
}

double ImageOpacity(float opacity)
{
    return std::isfinite(opacity) ? std::clamp(static_cast<double>(opacity), 0.0, 1.0) : 0.0;
}

// A picture stretched into the rectangle at the item's opacity; false when none was drawn.
bool DrawPicture(QPainter& painter, const char16_t (&path)[kMenuPathUnits], const PageRect& rect, float opacity)
{
    const QImage picture = LoadPicture(path);
    if (picture.isNull() || rect.isEmpty())
        return false;
    painter.setOpacity(ImageOpacity(opacity));
    painter.drawImage(rect.toQRect(), picture);
    painter.setOpacity(1.0);
    return true;
}

void DrawBackground(QPainter& painter, const MenuPage& page)
{
    const QImage picture = LoadPicture(page.background);
    if (!picture.isNull())
        painter.drawImage(kCanvasRect.toQRect(), picture);
}

void DrawTexts(QPainter& painter, MenuPage& page, const MenuText* hiddenText)
{
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const auto& text : page.texts) {
        // A text open in the edit box shows there, not on the page.
        if (text->content.empty() || text.get() == hiddenText)
            continue;
        const int width = DrawPageTextLines(painter, QFontFromLogFont(text->font), text->color, text->opacity, text->x,
                                            text->y, text->lineheight, QString::fromStdU16String(text->content));
        text->width = width;
    }
}

// Guide and chapter buttons show their picture only.
void DrawPlainButtons(QPainter& painter, const MenuPage& page)
{
    for (const auto& button : page.buttons)
        DrawPicture(painter, button->background, ItemRect(*button), button->opacity);
}

// A title button shows one picture (the other image, else the grabbed frame, else its
// thumbnail) unless it has none, and its caption over it.
void DrawTitleButtons(QPainter& painter, const TitlePage& page)
{
    for (const auto& button : page.buttons) {
        const PageRect rect = ItemRect(*button);
        if (button->bDisableBK == 0) {
            const bool drawn = button->bUseOtherImageForBK != 0
                && DrawPicture(painter, button->previewbkimage, rect, button->opacity);
            if (!drawn && !DrawPicture(painter, button->thumbnailsource, rect, button->opacity))
                DrawPicture(painter, button->background, rect, button->opacity);
        }
        DrawPageCaption(painter, FieldString(button->text, kMenuPathUnits), QFontFromLogFont(button->font),
                        button->clrfont, button->opacity, QRectF(rect.toQRect()));
    }
}

void DrawOperatedButton(QPainter& painter, const OperatedButton& button)
{
    if (button.disable != 0)
        return;
    const PageRect rect = ItemRect(button);
    DrawPicture(painter, button.background, rect, button.opacity);
    DrawPageCaption(painter, FieldString(button.content, kOperatedButtonContentUnits), QFontFromLogFont(button.font),
                    button.colorfont, button.opacity, QRectF(rect.toQRect()));
}

// Every page kind draws the same layers: background, texts, its buttons when asked, and
// its navigation buttons but the one left out.
template <typename Page>
QImage ComposePage(Page* page, bool drawButtons, const MenuText* hiddenText, const OperatedButton* leftOut = nullptr)
{
    QImage picture = BlackPage();
    if (!page)
        return picture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    DrawBackground(painter, *page);
    DrawTexts(painter, *page, hiddenText);
    if (drawButtons) {
        if constexpr (std::is_same_v<Page, TitlePage>)
            DrawTitleButtons(painter, *page);
        else
            DrawPlainButtons(painter, *page);
    }
    for (const OperatedButton* button : OperatedButtonsOf(*page)) {
        if (button != leftOut)
            DrawOperatedButton(painter, *button);
    }
    return picture;
}

} // namespace

QImage ComposeGuidePage(GuidePage* page, std::size_t titlePageCount, bool drawButtons, const MenuText* hiddenText)
{
    // Without a title page the title-list button leads nowhere and is not shown.
    return ComposePage(page, drawButtons, hiddenText, page && titlePageCount == 0 ? &page->btnintotitle : nullptr);
}

QImage ComposeTitlePage(TitlePage* page, std::int32_t enableguide, bool drawButtons, const MenuText* hiddenText)
{
    // Without a guide page the back button leads nowhere and is not shown.
    return ComposePage(page, drawButtons, hiddenText, page && enableguide == 0 ? &page->btnback : nullptr);
}

QImage ComposeChapterPage(ChapterPage* page, bool drawButtons, const MenuText* hiddenText)
{
    return ComposePage(page, drawButtons, hiddenText);
}

QImage ComposeShownPage(const CanvasModel& model)
{
    switch (model.pageMode()) {
    case kTitlePageKind:
        return ComposeTitlePage(model.currentTitlePage(), model.project().enableguide, true, model.editedText());
    case kChapterPageKind:
        return ComposeChapterPage(model.currentChapterPage(), true, model.editedText());
    default:
        return ComposeGuidePage(model.project().guide.get(), model.project().titles.size(), true, model.editedText());
    }
}
