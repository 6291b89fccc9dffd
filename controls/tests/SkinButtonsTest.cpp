/*
 * Tests the skinned buttons, check and radio buttons, scroll thumb and combo boxes by driving real
 * widgets with simulated mouse and key input. Small table tests first pin down the pure geometry
 * and state rules; the fixture tests then build one window holding every control, grab what a
 * control paints and compare it with pictures loaded separately from the skin. A log of emitted
 * signals checks their order. Each fixture test gets a fresh window that must be on screen before
 * input is sent, and the skin library is already freed by then, so the controls have to live on
 * their own pictures.
 */
#include "controls/BitmapButtonState.h"
#include "controls/CHandCursorButton.h"
#include "controls/CQvBitmapButton.h"
#include "controls/CSkinCheckButton.h"
#include "controls/CSkinComboBox.h"
#include "controls/CSkinImage.h"
#include "controls/CSkinRadioButton.h"
#include "controls/CSkinScrollThumb.h"
#include "controls/ComboGeometry.h"
#include "controls/SkinDialog.h"
#include "controls/SkinPicturePlaces.h"
#include "controls/SkinToolTip.h"
#include "controls/tests/SkinTestSetup.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/HangLimit.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Registered during static initialisation, so it is in place before the first test runs.
// GoogleTest takes ownership of the environment, hence the bare new.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

const std::string kFolder = BuildProgramFolder();

// A skinned dialog face holding one of every control, as a window would place them.
class ControlsWindow : public QWidget {
public:
    // Builds the whole window at fixed places, which the tests rely on: for instance the thumb is
    // 16 x 100 and the plain combo 120 wide. Pictures come from the library by id or from loose
    // files in the skin folder.
    ControlsWindow()
    {
        UseBuiltSkin();
        resize(430, 290);
        setWindowTitle(QStringLiteral("Skinned controls"));
        library.load(g_skinResourcePath);

        close = button("m_pBtnClose", {width() - 21, 3, 16, 16});
        close->AddBitmapImage(&library, 215);
        ok = button("m_pBtnOK", {width() - 85, height() - 29, 65, 19});
        ok->AddBitmapImage(&library, 221);
        ok->setText(QStringLiteral("OK"));
        cancel = button("m_pBtnCancel", {width() - 160, height() - 29, 65, 19});
        cancel->AddBitmapImage(&library, 214);
        cancel->setText(QStringLiteral("Cancel"));
        // The only control the constructor disables, so the screenshot also carries the disabled
        // look.
        cancel->setEnabled(false);
        report = button("m_pBtnSaveReport", {10, height() - 29, 130, 19});
        report->LoadBitmapFile(kFolder + "skin/sub_dlg/longbtn.bmp", SkinFileBound("skin/sub_dlg/longbtn.bmp"));
        report->setText(QStringLiteral("Save Report..."));
        add = button("m_pBtnAdd", {20, 34, 30, 26});
        add->AddBitmapImage(&library, 160);
        add->SetTooltipText(QStringLiteral("Add videos or pictures"), true);
        // Several images are added, but the first one added stays current, so picture 174 is what
        // the state test compares.
        sort = button("m_pBtnShowListBoxSortingModeMenu", {62, 38, 24, 18});
        for (const int id : {174, 177, 178})
            sort->AddBitmapImage(&library, id);
        // In check mode the button reports the press through a signal of its own and keeps the
        // pressed column while it is checked.
        sort->SetCheckMode(true);
        play = button("m_pBtnPlay", {92, 36, 26, 22});
        play->AddBitmapImage(&library, 181);
        play->AddBitmapImage(&library, 180);
        start = button("m_pBtnStart", {width() - 106, 34, 86, 70});
        start->AddJpegImage(&library, 185);
        start->AddJpegImage(&library, 187);
        start->setText(QStringLiteral("Start"));
        SetUiFont(start, g_btnStartFont);
        for (CQvBitmapButton* captioned : {ok, cancel, report})
            SetUiFont(captioned, g_buttonFont);

        const char* radioNames[] = {"m_pRadioNormal", "m_pRadioOutline", "m_pRadioAuto"};
        const char* radioTexts[] = {"Normal", "Outline", "Auto"};
        for (int i = 0; i < 3; ++i) {
            auto* radio = new CSkinRadioButton(this);
            radio->setObjectName(QString::fromUtf8(radioNames[i]));
            radio->setGeometry(25, 76 + 20 * i, 80, 16);
            radio->setText(QString::fromUtf8(radioTexts[i]));
            radio->SetStateBitmaps(kFolder + "skin/main_dlg/radio/radio_check.bmp",
                                   kFolder + "skin/main_dlg/radio/radio_uncheck.bmp");
            radio->SetBackgroundBitmap(kFolder + "skin/main_dlg/radio/bk.bmp");
            SetUiFont(radio, g_buttonFont);
            radios.push_back(radio);
        }
        // A second loop, because each radio is handed the full list and that is complete only
        // after the first loop.
        for (CSkinRadioButton* radio : radios)
            radio->SetGroup(radios);
        // Checked after the grouping, so the group starts with exactly one radio checked. Tests
        // that need an unchecked radio use radios[1].
        radios[0]->SetCheck(1);
        check = new CSkinCheckButton(this);
        check->setObjectName(QStringLiteral("m_pCheckEnable"));
        check->setGeometry(25, 146, 100, 16);
        check->setText(QStringLiteral("Enable"));
        check->SetStateBitmaps(kFolder + "skin/main_dlg/check/check.bmp", kFolder + "skin/main_dlg/check/uncheck.bmp");
        check->SetBackgroundBitmap(kFolder + "skin/main_dlg/radio/bk.bmp");
        SetUiFont(check, g_buttonFont);

        thumb = new CSkinScrollThumb(this);
        thumb->setObjectName(QStringLiteral("thumb"));
        thumb->AddBitmapImage(&library, 211);
        thumb->setGeometry(width() - 36, 120, 16, 100);

        hand = new CHandCursorButton(this);
        hand->setObjectName(QStringLiteral("m_pCheckShowTips"));
        hand->setGeometry(25, 172, 220, 17);
        hand->setText(QStringLiteral("Show everyday tips when start"));
        SetUiFont(hand, g_buttonFont);

        combo = new CSkinComboBox(this);
        combo->setObjectName(QStringLiteral("m_pTargetDriverDiskSizeCombo"));
        combo->SetButtonBitmaps(&library, 200, 199);
        // The 200 is no face height: the combo ends up 21 high, and the rest is what
        // ComboVisibleRows turns into list rows.
        combo->setGeometry(160, 76, 120, 200);
        for (const char* size : {"DVD - 5 (4.7G)", "DVD - 9 (8.5G)", "CD - R (700M)"})
            combo->AddString(QString::fromUtf8(size), true);
        editable = new CSkinComboBox(this, CSkinComboBox::Style::DropDown);
        editable->setObjectName(QStringLiteral("m_pTargetFolderCombo"));
        editable->SetButtonBitmaps(&library, 200, 199);
        editable->setGeometry(160, 110, 200, 200);
        editable->AddString(QStringLiteral("Save to folder"), true);
        editable->AddString(QStringLiteral("/home/person/Videos/Holiday 2024/Summer at the lake"), true);
        editable->setCurrentIndex(1);
        // Selecting the long path leaves the cursor at its end; moving it home without selecting
        // makes the edit show the path's beginning.
        editable->lineEdit()->home(false);
        // From here on no control can read from the library, so every later grab also proves that
        // the pictures outlive it.
        library.free();
    }

    // The parent passed to the constructor owns the button, so the pointer returned must not be
    // deleted. The object name matters: the signal log uses it as its prefix.
    CQvBitmapButton* button(const char* name, const QRect& place)
    {
        auto* created = new CQvBitmapButton(this);
        created->setObjectName(QString::fromUtf8(name));
        created->setGeometry(place);
        return created;
    }

    // Paints only the face; the child controls paint themselves on top of it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PaintSkinDialogBackground(painter, *this);
    }

    SkinResourceLibrary library;
    // This and the pointers below are plain references to children, which Qt deletes along with
    // the window.
    CQvBitmapButton* close;
    CQvBitmapButton* ok;
    CQvBitmapButton* cancel;
    CQvBitmapButton* report;
    CQvBitmapButton* add;
    CQvBitmapButton* sort;
    CQvBitmapButton* play;
    CQvBitmapButton* start;
    std::vector<CSkinRadioButton*> radios;
    CSkinCheckButton* check;
    CSkinScrollThumb* thumb;
    CHandCursorButton* hand;
    CSkinComboBox* combo;
    CSkinComboBox* editable;
};

// The signals of the controls, in the order they came.
class SignalLog {
public:
    // Connects every signal the button's real type has. The name is copied now, so it must be set
    // beforehand. The connections have no context object and capture this log, so the log has to
    // exist for as long as the watched button still sends signals.
    void watch(CQvBitmapButton* button)
    {
        const std::string name = button->objectName().toStdString();
        QObject::connect(button, &CQvBitmapButton::UWM_BUTTON_PRESSED, [this, name](CQvBitmapButton*, int released) {
            m_entries.push_back(name + (released ? " released" : " pressed"));
        });
        QObject::connect(button, &CQvBitmapButton::UWM_CHECKBUTTON_PRESSED,
                         [this, name](CQvBitmapButton*) { m_entries.push_back(name + " check pressed"); });
        QObject::connect(button, &QAbstractButton::clicked, [this, name] { m_entries.push_back(name + " clicked"); });
        // Radios and check buttons are bitmap buttons too: they log the general signals above and
        // their own one here. For other types the cast gives null and nothing is added.
        if (auto* radio = qobject_cast<CSkinRadioButton*>(button))
            QObject::connect(radio, &CSkinRadioButton::UWM_RADIO_SELECTED,
                             [this, name](CSkinRadioButton*) { m_entries.push_back(name + " selected"); });
        if (auto* check = qobject_cast<CSkinCheckButton*>(button))
            QObject::connect(check, &CSkinCheckButton::UWM_CHECK_TOGGLED, [this, name](CSkinCheckButton*, int state) {
                m_entries.push_back(name + " toggled " + std::to_string(state));
            });
    }
    // Hands over the entries and leaves the log empty, so each expectation sees only what came
    // since the previous call.
    std::vector<std::string> take() { return std::exchange(m_entries, {}); }

private:
    std::vector<std::string> m_entries;
};

// Gives each test its own shown window, so checks, selections and hover left by one test never
// reach the next.
class SkinButtons : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<ControlsWindow>();
        window->show();
        // A fatal failure in SetUp keeps the test body from running, so no test sends mouse input
        // to a window that is not on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Moves the mouse away from every control.
    void moveAway() { QTest::mouseMove(window.get(), QPoint(200, 260)); }

    std::unique_ptr<ControlsWindow> window;
};

// Lets the event loop run until the condition holds, for at most a few seconds.
bool WaitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, HangLimitMs(5000));
}

// The column of a strip as the button must show it.
QImage Column(const QImage& strip, int column, const QSize& state)
{
    // QImage equality also compares the pixel format, so the cut column is brought to RGB32
    // whatever depth the strip was stored in.
    return strip.copy(StripColumn(column, state)).convertToFormat(QImage::Format_RGB32);
}

// Reads the picture afresh through a library of its own, so the expected pixels never come from
// the control under test.
QImage LoadedBitmap(int id)
{
    SkinResourceLibrary library;
    library.load(kFolder + "skin/QvRes.rcc");
    return library.bitmap(id);
}

} // namespace

TEST(BitmapButtonState, ColumnAndCaptionColourOfEachState)
{
    struct Row {
        BitmapButtonState state;
        int column;
        COLORREF caption;
    };
    // The table fixes which state wins. The first flag gives the disabled column 3 even together
    // with the pressed or the checked flags; the pressed column 2 comes before the hover column 1;
    // and the last two flags show column 2 only when both are set.
    const Row rows[] = {
        {{}, 0, kButtonTextColor},
        {{false, false, true}, 1, kHoverCaptionColor},
        {{false, true, true}, 2, kPressedCaptionColor},
        {{true, false, true}, 3, kGrayTextColor},
        {{true, true, false}, 3, kGrayTextColor},
        {{false, false, false, true, true}, 2, kPressedCaptionColor},
        {{false, false, true, true, false}, 1, kHoverCaptionColor},
        {{true, false, false, true, true}, 3, kGrayTextColor},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.state.column(), row.column);
        EXPECT_EQ(row.state.captionColor(kButtonTextColor), row.caption);
    }
    EXPECT_EQ(StripStateSize({200, 30}), QSize(50, 30));
    // A strip holds four states side by side, so 203 / 4 gives 50 and the three spare pixels
    // belong to no state.
    EXPECT_EQ(StripStateSize({203, 30}), QSize(50, 30));
    // The state picture is centred vertically, (16 - 14) / 2 = 1, and a button lower than its
    // picture starts it at 0, not at a negative row.
    EXPECT_EQ(RadioStripTop(16, 14), 1);
    EXPECT_EQ(RadioStripTop(12, 14), 0);
}

TEST(ComboGeometry, FaceListAndButton)
{
    // The face is the text height plus 6. The dropped list is the widest text plus 21, and the
    // button is set against the right edge: 120 - 18 = 102.
    EXPECT_EQ(ComboFaceHeight(15), 21);
    EXPECT_EQ(DropDownWidth(100), 121);
    EXPECT_EQ(ComboButtonRect({120, 21}, {18, 21}), QRect(102, 0, 18, 21));
    // Consistent with taking the face off first: 200 - 21 leaves 179 pixels, which hold 11 whole
    // rows of 15. A height too small for any row still gives one.
    EXPECT_EQ(ComboVisibleRows(200, 15), 11);
    EXPECT_EQ(ComboVisibleRows(10, 15), 1);
}

// Takes every kind of button through normal, hover, pressed, disabled and back to normal, and
// compares a part of its grab with the column expected for each state.
TEST_F(SkinButtons, EachVariantShowsTheColumnOfItsState)
{
    const QImage addStrip = LoadedBitmap(160);
    const QImage sortStrip = LoadedBitmap(174);
    CBitmapFile reportStrip;
    ASSERT_TRUE(
        reportStrip.LoadBitmapFile(kFolder + "skin/sub_dlg/longbtn.bmp", SkinFileBound("skin/sub_dlg/longbtn.bmp")));
    CBitmapFile checkStrip;
    ASSERT_TRUE(checkStrip.LoadBitmapFile(kFolder + "skin/main_dlg/check/check.bmp",
                                          SkinFileBound("skin/main_dlg/check/check.bmp")));
    CBitmapFile uncheckedRadio;
    ASSERT_TRUE(uncheckedRadio.LoadBitmapFile(kFolder + "skin/main_dlg/radio/radio_uncheck.bmp",
                                              SkinFileBound("skin/main_dlg/radio/radio_uncheck.bmp")));
    CBitmapFile uncheckedCheck;
    ASSERT_TRUE(uncheckedCheck.LoadBitmapFile(kFolder + "skin/main_dlg/check/uncheck.bmp",
                                              SkinFileBound("skin/main_dlg/check/uncheck.bmp")));

    struct Variant {
        QAbstractButton* button;
        QImage strip;
        QSize state;
        QPoint at; // where in the button the state picture lies
        QRect compared; // the part of a state compared: away from a caption, or a thumb's crisp top row
    };
    // Only the parts that show the strip unchanged are compared. The report button's caption
    // limits it to the left 12 pixels, the 14-pixel check picture sits one row down in a 16-pixel
    // button, and the thumb stretches everything below its top row.
    const Variant variants[] = {
        {window->add, addStrip, {30, 26}, {0, 0}, {0, 0, 30, 26}},
        {window->report, reportStrip.image(), {130, 19}, {0, 0}, {0, 0, 12, 19}},
        {window->sort, sortStrip, {24, 18}, {0, 0}, {0, 0, 24, 18}},
        {window->radios[1], uncheckedRadio.image(), {16, 16}, {0, 0}, {0, 0, 16, 16}},
        {window->check, uncheckedCheck.image(), {14, 14}, {0, 1}, {0, 0, 14, 14}},
        {window->thumb, LoadedBitmap(211), {16, 12}, {0, 0}, {0, 0, 16, 1}},
    };
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.button->objectName().toStdString());
        // Shifts the compared rectangle to where the state lies in the button, while in the cut
        // column it counts from the corner.
        const auto shows = [&](int column) {
            return Grab(*variant.button).copy(variant.compared.translated(variant.at))
                == Column(variant.strip, column, variant.state).copy(variant.compared);
        };
        moveAway();
        EXPECT_TRUE(shows(0));
        QTest::mouseMove(variant.button, QPoint(3, 3));
        EXPECT_TRUE(shows(1));
        QTest::mousePress(variant.button, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_TRUE(shows(2));
        // Released far outside the button, so no click follows. A click would toggle the check
        // button or select the radio, and the later comparisons would then meet the other strip.
        QTest::mouseRelease(variant.button, Qt::LeftButton, {}, QPoint(300, 300));
        variant.button->setEnabled(false);
        // Sent by hand to the disabled button: column 3 has to hold although the mouse enters.
        QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
        QCoreApplication::sendEvent(variant.button, &enter);
        EXPECT_TRUE(shows(3));
        // The button is enabled again and the mouse taken away before the last check, so no hover
        // or disabled state is carried into the next variant.
        variant.button->setEnabled(true);
        moveAway();
        EXPECT_TRUE(shows(0));
    }

    // Check mode keeps the pressed column while checked, also with the mouse away.
    window->sort->SetChecked(true);
    moveAway();
    // Compares the whole 24 x 18 button, since this one has no caption covering its picture.
    EXPECT_EQ(Grab(*window->sort), Column(sortStrip, 2, {24, 18}));
    window->sort->SetChecked(false);

    // A checked check button draws its checked strip.
    window->check->SetCheck(1);
    // Row 1 is where the 14-pixel picture begins, and column 0 of the checked strip is the normal
    // state, as the mouse was moved away above.
    EXPECT_EQ(Grab(*window->check).copy(0, 1, 14, 14), Column(checkStrip.image(), 0, {14, 14}));
}

// Fixes the order in which the signals of one click arrive, which receivers may depend on, and
// which clicks send nothing.
TEST_F(SkinButtons, SignalSequencesOfEachVariant)
{
    SignalLog log;
    const std::vector<CQvBitmapButton*> watched
        = {window->ok, window->sort, window->radios[0], window->radios[1], window->check};
    for (CQvBitmapButton* button : watched)
        log.watch(button);

    QTest::mouseClick(window->ok, Qt::LeftButton);
    // The release is reported after clicked, so a receiver of clicked runs before the button
    // reports that it was let go.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"m_pBtnOK pressed", "m_pBtnOK clicked", "m_pBtnOK released"}));

    // Check mode: the press only; releasing sends nothing of its own.
    QTest::mouseClick(window->sort, Qt::LeftButton);
    EXPECT_EQ(log.take(),
              (std::vector<std::string>{"m_pBtnShowListBoxSortingModeMenu check pressed",
                                        "m_pBtnShowListBoxSortingModeMenu clicked"}));

    // A right click is no press.
    QTest::mouseClick(window->ok, Qt::RightButton);
    EXPECT_TRUE(log.take().empty());

    // Clicking the checked radio changes nothing and selects nothing.
    QTest::mouseClick(window->radios[0], Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_EQ(
        log.take(),
        (std::vector<std::string>{"m_pRadioNormal pressed", "m_pRadioNormal clicked", "m_pRadioNormal released"}));
    EXPECT_EQ(window->radios[0]->GetCheck(), 1);

    // Clicking the unchecked one checks it, unchecks the other and selects once.
    QTest::mouseClick(window->radios[1], Qt::LeftButton, {}, QPoint(5, 8));
    // The selection is reported before clicked, so a receiver of either signal already finds the
    // new radio checked.
    EXPECT_EQ(log.take(),
              (std::vector<std::string>{"m_pRadioOutline pressed", "m_pRadioOutline selected",
                                        "m_pRadioOutline clicked", "m_pRadioOutline released"}));
    EXPECT_EQ(window->radios[0]->GetCheck(), 0);
    EXPECT_EQ(window->radios[1]->GetCheck(), 1);
    EXPECT_EQ(window->radios[2]->GetCheck(), 0);

    // A check button toggles 1, then 0.
    QTest::mouseClick(window->check, Qt::LeftButton, {}, QPoint(5, 8));
    QTest::mouseClick(window->check, Qt::LeftButton, {}, QPoint(5, 8));
    std::vector<std::string> toggles;
    // Both clicks also log pressed, clicked and released; only the toggles are kept here because
    // their states are what counts.
    for (const std::string& entry : log.take()) {
        if (entry.find("toggled") != std::string::npos)
            toggles.push_back(entry);
    }
    EXPECT_EQ(toggles, (std::vector<std::string>{"m_pCheckEnable toggled 1", "m_pCheckEnable toggled 0"}));

    int thumbMoves = 0;
    QObject::connect(window->thumb, &CSkinScrollThumb::UWM_THUMB_MOVED, [&](CSkinScrollThumb*) { ++thumbMoves; });
    QTest::mouseMove(window->thumb, QPoint(8, 10));
    QTest::mouseMove(window->thumb, QPoint(8, 30));
    // No mouse button is held: plain moves over the thumb are reported too. A lower bound is used
    // because further move events may arrive besides the two sent.
    EXPECT_GE(thumbMoves, 2);

    int handClicks = 0;
    QObject::connect(window->hand, &CHandCursorButton::UWM_HANDBUTTON_CLICKED,
                     [&](CHandCursorButton*) { ++handClicks; });
    QTest::mouseClick(window->hand, Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_EQ(handClicks, 1);
    EXPECT_TRUE(window->hand->isChecked());
    EXPECT_EQ(window->hand->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(window->ok->cursor().shape(), Qt::PointingHandCursor);
}

// Covers strips loaded from files, the list of added images and the tooltip, mostly on a bare
// button with no picture at first.
TEST_F(SkinButtons, StripsImagesAndTooltip)
{
    // A 200 x 30 strip without images draws a 50 x 30 picture; the button keeps its size.
    TemporaryFolder folder;
    QImage strip(200, 30, QImage::Format_RGB32);
    QPainter painter(&strip);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::gray};
    for (int column = 0; column < 4; ++column)
        painter.fillRect(column * 50, 0, 50, 30, colours[column]);
    // The painter has to let go of the image before it is saved.
    painter.end();
    const std::string path = (folder / "strip.bmp").string();
    ASSERT_TRUE(strip.save(QString::fromStdString(path), "BMP"));
    // A local child of the window: it is destroyed at the end of the test, before the fixture's
    // window, and Qt takes it out of the parent's children, so it is not deleted twice.
    CQvBitmapButton button(window.get());
    button.setGeometry(200, 200, 80, 40);
    EXPECT_TRUE(button.LoadBitmapFile(path, PictureBound::OfPlace(QSize(200, 30))));
    EXPECT_EQ(button.stateSize(), QSize(50, 30));
    EXPECT_EQ(button.size(), QSize(80, 40));
    button.show();
    // The last pixel of the first state. With a state wider or narrower than 50 x 30 it would not
    // be the corner of the red column.
    EXPECT_EQ(Grab(button).pixelColor(49, 29), QColor(Qt::red));
    // The result is true for a missing file as well. What tells the failure is the state size,
    // which drops to 0 x 0, and the former strip is gone.
    EXPECT_TRUE(button.LoadBitmapFile((folder / "missing.bmp").string(), PictureBound::OfPlace(QSize(200, 30))));
    EXPECT_EQ(button.stateSize(), QSize(0, 0));

    // Images: a missing one is not added; the first added is current; Clear empties the list.
    SkinResourceLibrary library;
    ASSERT_TRUE(library.load(kFolder + "skin/QvRes.rcc"));
    EXPECT_FALSE(button.AddBitmapImage(&library, 998));
    EXPECT_FALSE(button.AddBitmapImage(nullptr, 160));
    EXPECT_TRUE(button.AddBitmapImage(&library, 181));
    EXPECT_TRUE(button.AddBitmapImage(&library, 180));
    // Adding 180 does not replace 181 as the current picture, and the state size follows the
    // current picture.
    EXPECT_EQ(button.currentImageId(), 181);
    EXPECT_EQ(button.stateSize(), QSize(26, 22));
    button.ClearImages();

    // Tooltip: none for a null text; shown soon after the mouse rests, at most 400 wide.
    EXPECT_FALSE(button.SetTooltipText(QString(), true));
    // The tip window is not even created for a null text, so callers have to expect a null pointer
    // here.
    EXPECT_EQ(button.toolTipWindow(), nullptr);
    EXPECT_TRUE(window->add->toolTipWindow()->isActive());
    // Sixty wide letters without a space followed by ordinary words, to press against the width
    // limit with text that can wrap and text that cannot.
    window->add->SetTooltipText(QString(60, QChar('w')) + QStringLiteral(" and more words that wrap"), true);
    moveAway();
    QTest::mouseMove(window->add, QPoint(5, 5));
    EXPECT_TRUE(WaitFor([&] { return window->add->toolTipWindow()->isVisible(); }));
    EXPECT_LE(window->add->toolTipWindow()->width(), SkinToolTip::kMaxTipWidth);
    moveAway();
    // No waiting here: the tip has to be hidden by the time the mouse has left.
    EXPECT_FALSE(window->add->toolTipWindow()->isVisible());
    EXPECT_FALSE(window->add->SetTooltipText(QStringLiteral("off"), false));
}

TEST(CSkinImage, DrawsWholeAndInPartsOnlyWhenItHoldsAPicture)
{
    SkinResourceLibrary library;
    ASSERT_TRUE(library.load(kFolder + "skin/QvRes.rcc"));
    CSkinImage image;
    QImage canvas(40, 40, QImage::Format_RGB32);
    // A colour to recognise untouched pixels by.
    canvas.fill(Qt::magenta);
    QPainter painter(&canvas);
    EXPECT_FALSE(image.Draw(painter, 0, 0));
    EXPECT_FALSE(image.LoadFromBitmapResource(nullptr, 215));
    // The kind has to match the resource: 185 is a JPEG, so asking for it as a bitmap fails, while
    // the next line loads it.
    EXPECT_FALSE(image.LoadFromResource(&library, 185, SkinResourceKind::Bitmap));
    EXPECT_TRUE(image.LoadFromResource(&library, 185, SkinResourceKind::Jpeg));
    ASSERT_TRUE(image.LoadFromBitmapResource(&library, 215));
    // The picture is a copy: it outlives the library.
    library.free();
    // Drawn at its own size with its corner at (2, 3), so canvas pixel (10, 11) is picture pixel
    // (8, 8), and (1, 2) just outside stays magenta.
    EXPECT_TRUE(image.Draw(painter, 2, 3));
    // Doubles the width of a 16-pixel part: canvas x 16 is halved to 8 and added to the part's
    // left edge 16, giving picture x 24, while y 28 - 20 = 8.
    EXPECT_TRUE(image.DrawPart(painter, QRect(0, 20, 32, 16), QRect(16, 0, 16, 16)));
    painter.end();
    const QImage strip = image.image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(canvas.pixel(2 + 8, 3 + 8), strip.pixel(8, 8));
    EXPECT_EQ(canvas.pixel(1, 2), QColor(Qt::magenta).rgb());
    EXPECT_EQ(canvas.pixel(16, 28), strip.pixel(16 + 8, 8));
    image.Clear();
    EXPECT_EQ(image.width(), 0);
}

// The thumb's first and last rows are copied as they are and the rows between are stretched, so a
// tall thumb keeps crisp ends.
TEST_F(SkinButtons, ScrollThumbStretchesItsMiddleAndKeepsItsEdges)
{
    const QImage image = LoadedBitmap(211);
    const QImage shown = Grab(*window->thumb);
    ASSERT_EQ(shown.size(), QSize(16, 100));
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(shown.pixel(x, 0), image.pixel(x, 0)) << x;
        EXPECT_EQ(shown.pixel(x, 99), image.pixel(x, image.height() - 1)) << x;
        // Row 50 lies 49 rows into a middle of 98, which is 4.5 of the 9 source rows; these begin
        // at row 1, hence source row 5.
        EXPECT_EQ(shown.pixel(x, 50), image.pixel(x, 5)) << x;
    }
    // Column 2 of a strip with 16-pixel states starts at x 32. The bottom slice begins on the
    // thumb's last row, 99, and its second row falls outside the 100-pixel thumb.
    const auto slices = ScrollThumbSlices({16, 100}, {64, 12}, 2, 16);
    EXPECT_EQ(slices[1].source, QRect(32, 1, 16, 9));
    EXPECT_EQ(slices[2].destination, QRect(0, 99, 16, 2));
}

// Follows one combo through opening, cancelling, choosing by mouse, choosing by key and emptying.
// The notice is for a choice made by the user: setting the index from code or pressing Escape adds
// none to the count.
TEST_F(SkinButtons, ComboSelectsByMouseAndKeyAndNotifiesOnce)
{
    CSkinComboBox* combo = window->combo;
    int notified = 0;
    QObject::connect(combo, &CSkinComboBox::UWM_COMBO_SELENDOK, [&](CSkinComboBox*) { ++notified; });

    EXPECT_EQ(combo->height(), 21);
    EXPECT_EQ(combo->currentIndex(), -1);
    // Before the list is first opened this is 1, not the current selection. Opening the list
    // stores the index selected at that moment, as the checks after each click show.
    EXPECT_EQ(combo->GetPreviousSelection(), 1);
    // With no selection the face is the frame and the button only.
    const QImage empty = Grab(*combo);
    // Walks row 10 from inside the frame up to the 18-pixel button, x 1 to 101 here, and stops at
    // the first pixel that is not white.
    for (int x = 1; x < combo->width() - 18; ++x)
        ASSERT_EQ(empty.pixelColor(x, 10), QColor(Qt::white)) << x;
    EXPECT_EQ(empty.pixelColor(0, 10), QColor(0x66, 0x66, 0x66));

    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, QFontMetrics(combo->font()).horizontalAdvance(combo->itemText(i)));
    EXPECT_EQ(combo->droppedWidth(), DropDownWidth(widest));

    // Opened and closed with Escape: no choice, no notice.
    QTest::mouseClick(combo, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return combo->view()->isVisible(); }));
    EXPECT_EQ(combo->GetPreviousSelection(), -1);
    EXPECT_GE(combo->view()->window()->width(), combo->droppedWidth());
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return !combo->view()->isVisible(); }));
    EXPECT_EQ(notified, 0);

    // Chosen with the mouse: one notice.
    combo->setCurrentIndex(0);
    QTest::mouseClick(combo, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return combo->view()->isVisible(); }));
    EXPECT_EQ(combo->GetPreviousSelection(), 0);
    QTest::qWait(QApplication::doubleClickInterval() + 50); // the list ignores a release right after it opens
    // The rectangle is in viewport coordinates, so the click below goes to the viewport and not to
    // the view.
    const QRect item = combo->view()->visualRect(combo->model()->index(2, 0));
    QTest::mouseClick(combo->view()->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_TRUE(WaitFor([&] { return !combo->view()->isVisible(); }));
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(notified, 1);

    // Chosen with a key: one notice.
    combo->setFocus();
    // The list is closed here, so the key changes the selection directly, from 2 to 1, and still
    // counts as one choice.
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(notified, 2);

    combo->ResetContent();
    // Emptying the combo also forgets the widest text; otherwise the next items would get a list
    // sized for the old ones.
    EXPECT_EQ(combo->droppedWidth(), 0);
    EXPECT_EQ(combo->count(), 0);
}

// The combo has to place its own edit, leaving the 18-pixel button free, and its list has to open
// at the width its texts need.
TEST_F(SkinButtons, EditableComboKeepsItsEditLeftOfTheButton)
{
    CSkinComboBox* combo = window->editable;
    ASSERT_NE(combo->lineEdit(), nullptr);
    EXPECT_EQ(combo->lineEdit()->geometry(), ComboEditRect(combo->size(), 18));
    EXPECT_EQ(combo->lineEdit()->text(), "/home/person/Videos/Holiday 2024/Summer at the lake");
    // The list is wider than the face when its items need it.
    EXPECT_GT(combo->droppedWidth(), combo->width());
    combo->showPopup();
    EXPECT_EQ(combo->view()->window()->width(), combo->droppedWidth());
    combo->hidePopup();
    // The result is the number of items left, here one of two, while InsertString returns the
    // index of the new item.
    EXPECT_EQ(combo->DeleteItem(0, true), 1);
    EXPECT_EQ(combo->InsertString(0, QStringLiteral("Save as ISO image"), false), 0);
}

// Counts the layout requests a widget receives.
class LayoutRequests : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::LayoutRequest ? 1 : 0;
        // Lets the event pass on, so the combo still answers the request that was counted.
        return false;
    }
};

// Guards against a loop: the combo sets its edit's geometry when asked for a layout, and if that
// asked for a layout again, the requests would never end.
TEST_F(SkinButtons, EditableComboLayoutRequestDoesNotRepeatWithoutEnd)
{
    CSkinComboBox* combo = window->editable;
    LayoutRequests requests;
    combo->installEventFilter(&requests);
    // The event queue takes ownership of the event.
    QCoreApplication::postEvent(combo, new QEvent(QEvent::LayoutRequest));
    // Gives follow-up requests many chances to be delivered. The limit below allows one request
    // besides the posted one.
    for (int round = 0; round < 20; ++round)
        QCoreApplication::processEvents();
    combo->removeEventFilter(&requests);
    EXPECT_LE(requests.count, 2) << "each answer asked for the layout again";
    EXPECT_EQ(combo->lineEdit()->geometry(), ComboEditRect(combo->size(), 18));
}

// Puts the controls into varied states, with the mouse over the OK button for its hover look, and
// saves the picture without comparing it.
TEST_F(SkinButtons, WindowScreenshot)
{
    window->radios[0]->SetCheck(1);
    window->combo->setCurrentIndex(0);
    window->check->SetCheck(1);
    QTest::mouseMove(window->ok, QPoint(10, 10));
    SaveScreenshot(*window, "controls_window.png");
}
