// The canvas driven as a person drives it: mouse, keys, context menus, the text box and
// drops, offscreen. The binary's Qt environment is set up by CanvasWindowTest.cpp.
#include "designer/canvas/CCanvasTextEdit.h"
#include "designer/canvas/CMenuPageCanvas.h"
#include "designer/canvas/PageItems.h"
#include "designer/canvas/PageStructure.h"
#include "designer/canvas/tests/CanvasFixture.h"
#include "designer/lists/ThumbnailPayload.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WideText.h"
#include "tests/support/BuildFolders.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test gets its own shown canvas over a temporary host folder with one title page. Tests send
// events to the canvas and then read the page records through model and page, which refer to the
// canvas's own data.
class CanvasEditingWindowTest : public ::testing::Test {
protected:
    // Keyboard focus belongs to the active window, so the constructor waits for activation before
    // a test sends keys. It uses EXPECT because gtest's fatal assertions cannot be used in a
    // constructor.
    CanvasEditingWindowTest()
        : canvas(host.folder(), nullptr)
        , model(canvas.model())
        , page(*AddTitlePage(model))
    {
        model.setPageMode(kTitlePageKind);
        canvas.show();
        QApplication::setActiveWindow(&canvas);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&canvas));
    }

    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        // The pointer passes the midpoint first, so the canvas sees a drag in steps and not one
        // jump. The modifiers go with the press and the release only.
        QTest::mousePress(&canvas, Qt::LeftButton, modifiers, from);
        QTest::mouseMove(&canvas, (from + to) / 2);
        QTest::mouseMove(&canvas, to);
        QTest::mouseRelease(&canvas, Qt::LeftButton, modifiers, to);
    }

    // Right click; the pop-up that opens is handed to inspect, which may trigger an action.
    void rightClick(QPoint point, const std::function<void(QMenu&)>& inspect)
    {
        bool opened = false;
        // The pop-up runs its own event loop inside the click, so the inspection has to be queued
        // before the click is sent. A failed ASSERT here leaves only the lambda; opened then stays
        // false and the check after the click reports it.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            opened = true;
            inspect(*menu);
            // Closing the menu ends its event loop, and only then does the click below return.
            menu->close();
        });
        QTest::mouseClick(&canvas, Qt::RightButton, {}, point);
        EXPECT_TRUE(opened);
        // Delivers what the closed pop-up left queued while the locals captured by the timer still
        // exist.
        QCoreApplication::processEvents();
    }

    void save(const char* name)
    {
        // The picture is for looking at: nothing is compared with it, and a failed write does not
        // fail the test.
        canvas.grab().save(QString::fromStdString(TestProgramFolder()) + QString::fromLatin1(name));
    }

    // The order of these members matters. The canvas is built on the host's folder, model refers
    // into the canvas and page into the model, so the host comes first and is destroyed last.
    CanvasHost host;
    CMenuPageCanvas canvas;
    CanvasModel& model;
    TitlePage& page;
};

// Searches depth first, so an entry in a submenu is found as well, and returns null when no action
// carries the command. An action without data reads as 0, which makes 0 unusable as a command to
// look for.
QAction* ActionOf(const QMenu& menu, int command)
{
    for (QAction* action : menu.actions()) {
        if (action->data().toInt() == command)
            return action;
        if (action->menu())
            if (QAction* nested = ActionOf(*action->menu(), command))
                return nested;
    }
    return nullptr;
}

// As a drag over the canvas delivers it: enter, then the drop.
void Drop(QWidget& target, QMimeData& data, QPoint point)
{
    // sendEvent returns after the handler has run, so both events can live on the stack. The drop
    // is sent whether or not the canvas accepted the enter event.
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
}

} // namespace

TEST_F(CanvasEditingWindowTest, MouseMovesAndResizesATitleButtonAndRenamesItsClip)
{
    MenuButton& button = AddButton(page, kTitleButtonOwnerType, PageRect::FromSize(100, 100, 150, 100), 7);
    StorePathField(TitleButtonClipName(host.folder(), 150, 100, 7), button.outputmedia);
    // The drag moves the button by 100 and 50, from 100, 100 to 200, 150. The clip name is built
    // from size and title id, so a move leaves it alone.
    drag({170, 150}, {270, 200});
    EXPECT_EQ(ItemRect(button), PageRect::FromSize(200, 150, 150, 100));
    EXPECT_EQ(FieldUtf8(button.outputmedia), TitleButtonClipName(host.folder(), 150, 100, 7));
    EXPECT_TRUE(canvas.findChild<QWidget*>(QStringLiteral("titleProperties32809"))->isVisible());

    // The press is 5 pixels inside the corner at 350, 250. Moving by -145 and -85 would leave 5 by
    // 15 pixels, so the button stops at its least size, 60 by 30, and the clip is named after that
    // size.
    drag({345, 245}, {200, 160});
    EXPECT_EQ(ItemRect(button), PageRect::FromSize(200, 150, 60, 30));
    EXPECT_EQ(FieldUtf8(button.outputmedia), TitleButtonClipName(host.folder(), 60, 30, 7));
    save("designer_canvas_resized_button.png");
}

TEST_F(CanvasEditingWindowTest, CtrlATwiceAndOpacityFromTheContextMenu)
{
    MenuButton& button = AddButton(page, kTitleButtonOwnerType, PageRect::FromSize(100, 100, 150, 100), 1);
    AddText(page, PageRect::FromSize(10, 10, 50, 20));
    // The click on an empty spot comes first, so Ctrl+A starts without a selected item.
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, {600, 300});
    QTest::keyClick(&canvas, Qt::Key_A, Qt::ControlModifier);
    // Only a lower bound is checked, since the page has navigation buttons such as btnback besides
    // the two items added here. The second Ctrl+A must keep the same number, so it does not switch
    // the selection off.
    const int selected = model.selectionList().size();
    EXPECT_GE(selected, 2);
    QTest::keyClick(&canvas, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(model.selectionList().size(), selected);
    save("designer_canvas_select_all.png");

    QTest::mouseClick(&canvas, Qt::LeftButton, {}, {170, 150});
    ASSERT_EQ(model.selectedButton(), &button);
    // AddButton sets the opacity to 1.0, so the 100 percent entry starts out checked. Triggering
    // 32783 stores 0.7, and the menu opened next must show the check mark moved there.
    rightClick({170, 150}, [](QMenu& menu) {
        EXPECT_TRUE(ActionOf(menu, kOpacity100Command)->isChecked());
        EXPECT_FALSE(ActionOf(menu, kRemoveChapterCommand)->isEnabled());
        ActionOf(menu, 32783)->trigger();
    });
    EXPECT_FLOAT_EQ(button.opacity, 0.7f);
    rightClick({170, 150}, [](QMenu& menu) {
        EXPECT_TRUE(ActionOf(menu, 32783)->isChecked());
        EXPECT_FALSE(ActionOf(menu, kOpacity100Command)->isChecked());
    });
}

TEST_F(CanvasEditingWindowTest, PagePopupStatesAndLanguageTexts)
{
    canvas.SetMenuTexts({{"removetexts", QStringLiteral("Texte entfernen")}, {"opacity", QStringLiteral("Deckkraft")}});
    // The point lies on no item, so the menu of the page opens. The page has no text to remove and
    // no page after it, so those two entries are disabled.
    rightClick({600, 300}, [](QMenu& menu) {
        EXPECT_EQ(menu.objectName(), QStringLiteral("contextPopup1"));
        QAction* removeTexts = ActionOf(menu, kRemoveTextsCommand);
        EXPECT_EQ(removeTexts->text(), QStringLiteral("Texte entfernen"));
        EXPECT_FALSE(removeTexts->isEnabled());
        EXPECT_FALSE(ActionOf(menu, kNextPageCommand)->isEnabled());
        EXPECT_TRUE(ActionOf(menu, kRemoveButtonsCommand)->isEnabled());
        EXPECT_TRUE(ActionOf(menu, kPreviewCommand)->isEnabled());
    });
    AddText(page, PageRect::FromSize(330, 200, 60, 20));
    // The point lies inside the text's rectangle, 330 to 390 by 200 to 220, so the same right
    // click now opens a different menu. Its first entry shows that the replaced wording reaches
    // this menu too.
    rightClick({335, 205}, [](QMenu& menu) {
        EXPECT_EQ(menu.objectName(), QStringLiteral("contextPopup6"));
        EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("Deckkraft"));
        EXPECT_TRUE(ActionOf(menu, kEditTextCommand)->isEnabled());
    });
}

TEST_F(CanvasEditingWindowTest, AddTextTypesTwoLinesAndAWideTextKeepsItsFormerContent)
{
    canvas.SetAddTextMode(true);
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, {100, 470});
    CCanvasTextEdit& box = *canvas.textEdit();
    ASSERT_TRUE(box.isVisible());
    const int lineHeight = box.GetLineHeight();
    // A click at y 470 leaves ten pixels below it, so the box is raised until its single line ends
    // at 480. Its width runs to the right edge: 720 - 100 = 620.
    EXPECT_EQ(box.geometry(), QRect(100, 480 - lineHeight, 620, lineHeight));

    QTest::mouseClick(&canvas, Qt::LeftButton, {}, {600, 50}); // an empty box just stays
    QTest::keyClicks(&box, QStringLiteral("Hi"));
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClicks(&box, QStringLiteral("there"));
    save("designer_canvas_text_box.png");
    // With text in it, the box closes on a click outside and its content becomes a record. The
    // text starts 2 pixels right of the box, and line breaks are stored as CR LF.
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, {600, 50});
    EXPECT_FALSE(box.isVisible());
    ASSERT_EQ(page.texts.size(), 1u);
    const MenuText& text = *page.texts[0];
    EXPECT_EQ(text.x, 102);
    EXPECT_EQ(text.lineheight, text.height / 2);
    EXPECT_EQ(text.content, u"Hi\r\nthere");

    // Edited past the page's right edge, the text wraps there and moves up as far as its
    // lines need; edited taller than the page, it stays open and the end of editing leaves
    // the former content in the record.
    canvas.SetAddTextMode(false);
    // The first click selects the text and the double click opens it, 3 pixels inside its corner.
    // The record is looked up anew each time, because editing may have changed its place. A failed
    // ASSERT leaves only this lambda, so callers wrap it in ASSERT_NO_FATAL_FAILURE. With the
    // cursor at the end, typing appends.
    const auto editText = [&] {
        const MenuText& shown = *page.texts[0];
        QTest::mouseClick(&canvas, Qt::LeftButton, {}, {shown.x + 3, shown.y + 3});
        QTest::mouseDClick(&canvas, Qt::LeftButton, {}, {shown.x + 3, shown.y + 3});
        ASSERT_TRUE(box.isVisible());
        EXPECT_EQ(model.editedText(), page.texts[0].get());
        box.moveCursor(QTextCursor::End);
    };
    ASSERT_NO_FATAL_FAILURE(editText());
    QTest::keyClicks(&box, QString(120, u'W'));
    canvas.EndEditing();
    EXPECT_FALSE(box.isVisible());
    const MenuText& wrapped = *page.texts[0];
    // Wrapping may add line breaks but must not lose or reorder characters, so the lines joined
    // without breaks have to give the typed text again.
    const QStringList lines = QString::fromStdU16String(wrapped.content).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.join(QString()), QStringLiteral("Hithere") + QString(120, u'W'));
    EXPECT_EQ(wrapped.x, 102);
    EXPECT_LE(wrapped.x + wrapped.width, 720);
    EXPECT_EQ(wrapped.height, lines.size() * lineHeight);
    EXPECT_LE(wrapped.y + wrapped.height, 480);
    EXPECT_EQ(wrapped.lineheight, lineHeight);

    ASSERT_NO_FATAL_FAILURE(editText());
    // A copy is needed here, as a reference would follow any change to the record and the
    // comparison below could not fail.
    const std::u16string former = page.texts[0]->content;
    // The added lines alone fill the page, and the existing ones push the text past it. With a
    // line height of 20, 24 returns on top of at least 3 lines need 540 pixels or more.
    for (int line = 0; line < 480 / lineHeight; ++line)
        QTest::keyClick(&box, Qt::Key_Return);
    canvas.EndEditing();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(page.texts[0]->content, former);

    // Emptying the box of an existing text and clicking outside removes its record, whereas an
    // empty box for a new text stays open.
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, {600, 50});
    EXPECT_TRUE(page.texts.empty());
}

TEST_F(CanvasEditingWindowTest, PasteGrowsTheBoxByTheLinesItBrings)
{
    canvas.SetAddTextMode(true);
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, {100, 100});
    CCanvasTextEdit& box = *canvas.textEdit();
    const QRect before = box.geometry();
    // Three lines hold two breaks, so a box of one line grows by two line heights.
    QGuiApplication::clipboard()->setText(QStringLiteral("a\r\nb\r\nc"));
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.geometry().height(), before.height() + 2 * box.GetLineHeight());
    EXPECT_EQ(box.LineCount(), 3);

    // The clipboard still holds the three lines. This box already ends at the page's bottom, and
    // the same paste must leave its top and bottom where they were.
    canvas.DiscardTextBox();
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, {100, 470});
    const QRect bottom = box.geometry();
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.geometry().top(), bottom.top());
    EXPECT_EQ(box.geometry().bottom(), bottom.bottom());
}

TEST_F(CanvasEditingWindowTest, DropsAddTitleButtonsAndForeignDataChangesNothing)
{
    ThumbnailItem item;
    item.kind = kTitleItemKind;
    item.id = 3;
    item.endtime = 10;
    std::unique_ptr<QMimeData> payload(MakeThumbnailPayload(item));
    MenuButton* dropped = nullptr;
    // The signal arrives while Drop is still running, so dropped can be read right after it.
    QObject::connect(&canvas, &CMenuPageCanvas::UWM_CANVAS_TITLE_DROPPED,
                     [&](MenuButton* button) { dropped = button; });
    Drop(canvas, *payload, {700, 450});
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(ItemRect(*dropped), PageRect::FromSize(565, 375, 150, 100));

    QMimeData foreign;
    foreign.setText(QStringLiteral("not a thumbnail"));
    Drop(canvas, foreign, {100, 100});
    QMimeData shortPayload;
    // The right MIME type alone is not enough: these 1611 bytes do not make a usable item and add
    // no button.
    shortPayload.setData(QString::fromLatin1(kThumbnailItemMimeType), QByteArray(1611, '\1'));
    Drop(canvas, shortPayload, {100, 100});
    EXPECT_EQ(page.buttons.size(), 1u);

    std::uint32_t chapterPoint = 0;
    QObject::connect(&canvas, &CMenuPageCanvas::UWM_CANVAS_ADD_CHAPTERS,
                     [&](std::uint32_t point) { chapterPoint = point; });
    // On a chapter page the drop adds no title button but reports its point in one number, y in
    // the upper half and x in the lower.
    model.setPageMode(kChapterPageKind);
    Drop(canvas, *payload, {300, 200});
    EXPECT_EQ(chapterPoint, (200u << 16) | 300u);
}

TEST_F(CanvasEditingWindowTest, EditMenuFollowsSelectionAndClipboardAndAFontTooWideIsRefused)
{
    canvas.SetAddTextMode(true);
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, {100, 100});
    CCanvasTextEdit& box = *canvas.textEdit();
    const QList<QAction*> items = box.editMenu()->actions();
    ASSERT_EQ(items.size(), 3);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QGuiApplication::clipboard()->setImage(picture);
    // The menu is not opened here, so its states are brought up to date by hand. An empty box and
    // a clipboard with only a picture leave all three entries disabled.
    box.UpdateEditMenu();
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_FALSE(items[1]->isEnabled());
    EXPECT_FALSE(items[2]->isEnabled());

    QTest::keyClicks(&box, QStringLiteral("Wide text"));
    box.selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    box.UpdateEditMenu();
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_TRUE(items[1]->isEnabled());
    EXPECT_TRUE(items[2]->isEnabled());

    // This is a copy, so changing it does not touch the canvas's style until SetTextFont accepts
    // it. The refused height leaves the former 18 in place; the accepted one fits the box to a
    // single line of the new font.
    LogFont font = canvas.textStyle().font;
    font.lfHeight = -200;
    font.lfWidth = 0; // the face's own width: the text grows wider than the page
    EXPECT_FALSE(canvas.SetTextFont(font));
    EXPECT_EQ(canvas.textStyle().font.lfHeight, 18);
    font.lfHeight = -12;
    EXPECT_TRUE(canvas.SetTextFont(font));
    EXPECT_EQ(box.geometry().height(), box.GetLineHeight());
}
