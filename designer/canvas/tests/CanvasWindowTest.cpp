/*
 * Drives the canvas widget through its model and compares grabbed pictures and the state of its
 * tools with what the selection calls for. MakeTitleCanvas builds the title page that three of the
 * tests share. A change in the model does not reach the widget by itself: the tests follow it with
 * RedrawPage, update or UpdateAlignTools before they look at the result.
 */
#include "controls/UiFonts.h"
#include "designer/canvas/AlignTools.h"
#include "designer/canvas/CMenuPageCanvas.h"
#include "designer/canvas/PageComposition.h"
#include "designer/canvas/PageItems.h"
#include "designer/canvas/PageStructure.h"
#include "designer/canvas/tests/CanvasFixture.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WideText.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/QtTestEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleHints>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// GoogleTest takes ownership of the environment and sets it up before the first test. Widgets need
// a QApplication; a QGuiApplication would not be enough.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

// The fixed format gives opaque pixels, so they can be compared directly with qRgb values and with
// a composed page.
QImage Grab(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// How many pixels of the hatched band above the rectangle differ from the bare page.
int FramePixels(const QImage& shown, const QImage& page, const PageRect& rect)
{
    // Samples the single row two pixels above the rectangle, so the result lies between 0 and the
    // rectangle's width. The rectangle must start at least two pixels below the top of the
    // picture.
    int changed = 0;
    for (int x = rect.left; x < rect.right; ++x)
        changed += shown.pixel(x, rect.top - 2) != page.pixel(x, rect.top - 2) ? 1 : 0;
    return changed;
}

// A title page as the editor shows it: a background, three title buttons with captions,
// a text and the navigation buttons of the built program folder.
std::unique_ptr<CMenuPageCanvas> MakeTitleCanvas(const CanvasHost& host)
{
    // The navigation images come from the built program folder, but the pictures made below are
    // stored by their paths in the host's folder.
    auto canvas = std::make_unique<CMenuPageCanvas>(BuildProgramFolder(), nullptr);
    CanvasModel& model = canvas->model();
    TitlePage* page = AddTitlePage(model);
    model.setPageMode(kTitlePageKind);
    QImage background(72, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y) {
        // A gradient whose channels stay in range: the last pixel, x = 71 and y = 47, is (43, 87,
        // 184).
        for (int x = 0; x < 72; ++x)
            background.setPixel(x, y, qRgb(20 + x / 3, 40 + y, 90 + y * 2));
    }
    const std::string backgroundPath = host.path("background.png");
    background.save(QString::fromStdString(backgroundPath));
    StorePathField(backgroundPath, page->background);
    const QColor colours[] = {QColor(200, 80, 60), QColor(80, 170, 90), QColor(220, 180, 60)};
    for (int i = 0; i < 3; ++i) {
        MenuButton& button = AddButton(*page, kTitleButtonOwnerType, ChapterGridSlot(i), i + 1);
        // Each button has its own file and colour, so a sampled pixel tells which button was
        // drawn.
        const std::string picture
            = WriteSolidImage(host.path("title" + std::to_string(i) + ".png"), {64, 48}, colours[i]);
        StorePathField(picture, button.background);
        StorePathField("Title " + std::to_string(i + 1), button.text);
        button.clrfont = 0xFFFFFF;
        button.font.lfHeight = -18;
        WriteWideField(button.font.lfFaceName, u"Arial");
    }
    // The width of 1 is only a start value, as composing the page sets the width from the drawn
    // lines.
    MenuText& text = AddText(*page, PageRect::FromSize(60, 412, 1, 48), u"My holiday\r\nSummer 2024");
    text.color = 0xFFFFFF;
    text.lineheight = 22;
    text.font.lfHeight = -18;
    text.font.lfWeight = 700;
    WriteWideField(text.font.lfFaceName, u"Arial");
    return canvas;
}

} // namespace

TEST(CanvasWindow, ShowsThePageWithItsTrackersAndBand)
{
    const CanvasHost host;
    std::unique_ptr<CMenuPageCanvas> canvas = MakeTitleCanvas(host);
    CanvasModel& model = canvas->model();
    TitlePage& page = *model.currentTitlePage();
    // The reference is composed from the model without any selection frames, so whatever differs
    // in the grabbed widget comes from the canvas.
    const QImage bare = ComposeShownPage(model);
    // Toggling items that are not yet in the list adds them, so a button and a text are selected
    // together.
    model.selectionList().toggle(page.buttons[1].get());
    model.selectionList().toggle(page.texts[0].get());
    model.setBandRect({260, 300, 700, 470});
    canvas->RedrawPage();
    const QImage shown = Grab(*canvas);
    shown.save(QString::fromUtf8(TestProgramFolder() + "designer_canvas_trackers.png"));
    EXPECT_EQ(shown.size(), QSize(720, 480));
    // Inside the first title button its picture; around the second its hatched frame.
    EXPECT_EQ(shown.pixel(60, 86), qRgb(200, 80, 60));
    // The number of changed pixels depends on the hatching, so a selected button only has to pass
    // a lower bound, while an unselected one must show no change at all.
    EXPECT_GT(FramePixels(shown, bare, ChapterGridSlot(1)), 20);
    EXPECT_EQ(FramePixels(shown, bare, ChapterGridSlot(2)), 0);

    // After the end of editing only the single tracker is left.
    canvas->EndEditing();
    model.setBandRect({});
    model.selectButton(page.buttons[2].get());
    model.showTracker(ItemRect(*page.buttons[2]));
    canvas->update();
    const QImage single = Grab(*canvas);
    single.save(QString::fromUtf8(TestProgramFolder() + "designer_canvas_single_tracker.png"));
    // The second button was framed before; its band must now match the bare page again.
    EXPECT_EQ(FramePixels(single, bare, ChapterGridSlot(1)), 0);
    EXPECT_GT(FramePixels(single, bare, ChapterGridSlot(2)), 20);
}

TEST(CanvasWindow, DoubleClicksAreThreeHundredMillisecondsApartWhileItLives)
{
    QStyleHints* hints = QGuiApplication::styleHints();
    // The interval belongs to the whole application. 555 differs from the canvas's 300, so the
    // last check can tell a restored value from one left behind.
    hints->setMouseDoubleClickInterval(555);
    {
        const CanvasHost host;
        const CMenuPageCanvas canvas(host.folder(), nullptr);
        EXPECT_EQ(hints->mouseDoubleClickInterval(), 300);
    }
    EXPECT_EQ(hints->mouseDoubleClickInterval(), 555);
}

TEST(CanvasWindow, TitlePropertiesButtonTakesTheButtonFont)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    // The font is set before the canvas is constructed and reset before the check, which shows
    // that the button took its own copy. The reset also keeps this global from reaching later
    // tests.
    g_buttonFont = font;
    const CanvasHost host;
    const CMenuPageCanvas canvas(host.folder(), nullptr);
    g_buttonFont.reset();
    const auto* button = canvas.findChild<QWidget*>(QStringLiteral("titleProperties32809"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->font().pixelSize(), 9);
}

TEST(CanvasWindow, AlignToolsFollowTheSelection)
{
    const CanvasHost host;
    std::unique_ptr<CMenuPageCanvas> canvas = MakeTitleCanvas(host);
    std::vector<std::unique_ptr<QPushButton>> buttons;
    std::vector<QWidget*> tools;
    // buttons owns the widgets and tools lists them in index order, so the tool constants can be
    // used as indexes into it.
    for (int tool = 0; tool < kAlignToolCount; ++tool) {
        buttons.push_back(std::make_unique<QPushButton>());
        tools.push_back(buttons.back().get());
    }
    QLineEdit opacity;
    canvas->AttachAlignTools(tools, &opacity);
    // Without a selection there is no opacity to show, and only a tool that works without one,
    // such as auto arrange, is enabled.
    EXPECT_EQ(opacity.text(), QStringLiteral("---%"));
    EXPECT_TRUE(tools[AutoArrangeTool]->isEnabled());
    EXPECT_FALSE(tools[AlignCenterTool]->isEnabled());
    CanvasModel& model = canvas->model();
    MenuButton& button = *model.currentTitlePage()->buttons[0];
    // 0.7f is slightly less than 0.7, so cutting the exact percentage to a whole number would give
    // 69; the field must read 70.
    button.opacity = 0.7f;
    model.selectButton(&button);
    canvas->UpdateAlignTools();
    EXPECT_EQ(opacity.text(), QStringLiteral("70%"));
    EXPECT_TRUE(tools[AlignCenterTool]->isEnabled());
    // A single selected button can be centred but not aligned to the left.
    EXPECT_FALSE(tools[AlignLeftTool]->isEnabled());
    canvas->EndEditing();
    // EndEditing refreshes the field and the tools itself; no UpdateAlignTools call is needed
    // here.
    EXPECT_EQ(opacity.text(), QStringLiteral("---%"));
    EXPECT_FALSE(tools[AlignCenterTool]->isEnabled());
}

TEST(CanvasWindow, TitlePropertiesButtonLeavesWhenTheEditorDeselectsTheTitle)
{
    const CanvasHost host;
    std::unique_ptr<CMenuPageCanvas> canvas = MakeTitleCanvas(host);
    const auto* properties = canvas->findChild<QWidget*>(QStringLiteral("titleProperties32809"));
    CanvasModel& model = canvas->model();
    MenuButton& button = *model.currentTitlePage()->buttons[0];
    ASSERT_EQ(button.ownertype, kTitleButtonOwnerType);
    model.selectButton(&button);
    canvas->UpdateAlignTools();
    // isHidden is asked instead of isVisible because the canvas is never shown, and a child of an
    // unshown parent is not visible even when it is not hidden.
    EXPECT_FALSE(properties->isHidden());
    EXPECT_EQ(properties->pos(), QPoint(button.x, button.y));
    model.selectButton(nullptr);
    canvas->UpdateAlignTools();
    EXPECT_TRUE(properties->isHidden());
}
