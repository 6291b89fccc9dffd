// The subtitle and crop dialogs under the offscreen platform, on titles of their own, with
// the system dialogs answered by the test.
#include "common/MediaRecord.h"
#include "controls/CMessageDlg.h"
#include "controls/CQvBitmapButton.h"
#include "controls/CSkinCheckButton.h"
#include "controls/CSkinRadioButton.h"
#include "controls/CSkinSpinEdit.h"
#include "controls/DialogResults.h"
#include "controls/LanguageSection.h"
#include "controls/SkinGlobals.h"
#include "controls/UiFonts.h"
#include "controls/tests/MessageAnswerer.h"
#include "mainprogram/dialogs/CCropSettingsDlg.h"
#include "mainprogram/dialogs/CSubtitleSettingsDlg.h"
#include "mainprogram/dialogs/TitleDialogChooser.h"
#include "mainprogram/titles/SourceItem.h"
#include "platform/WideText.h"
#include "tests/support/HangLimit.h"
#include "tests/support/HeldCallWatch.h"
#include "tests/support/HoldingDisk.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>

// Registered during static initialisation, so the application object is set up before any test
// makes a widget. GoogleTest takes ownership of the environment.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

// A missing control is reported by name, but the test goes on and gets a null pointer back.
template <typename Control = QWidget> Control* Find(QWidget& window, const char* name)
{
    Control* control = window.findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Answers the system dialogs as the test says and counts the questions.
struct ScriptedChooser : TitleDialogChooser {
    // Keeps the filter for a later check and insists on a single file, as a title takes one
    // subtitle file. An empty list, like an empty font or colour, plays a cancelled dialog.
    QStringList chooseOpenFiles(QWidget*, const std::string& filter, bool multiple) override
    {
        filters.push_back(filter);
        EXPECT_FALSE(multiple);
        return files;
    }
    std::optional<QFont> chooseFont(QWidget*, const QFont& initial) override
    {
        // Shows which size the dialog offered as its starting point.
        initialPointSizes.push_back(initial.pointSize());
        return font;
    }
    std::optional<QColor> chooseColor(QWidget*, const QColor&) override { return color; }

    QStringList files;
    std::optional<QFont> font;
    std::optional<QColor> color;
    std::vector<std::string> filters;
    std::vector<int> initialPointSizes;
};

// Runs the dialog modally and acts in it once it shows; its result.
int RunModal(QDialog& dialog, const std::function<void()>& act)
{
    // The zero timer fires once exec runs its event loop. Calling act directly would run it before
    // the dialog is modal, and after exec it would be too late.
    QTimer::singleShot(0, &dialog, act);
    return dialog.exec();
}

// Makes a title with a crop rectangle that covers the whole picture, white colours and a 14 point
// font. Without a thumbnail path the crop dialog starts no look at a disk.
std::unique_ptr<SourceItem> VideoTitle(int width, int height, const std::string& thumbnail = {})
{
    auto item = std::make_unique<SourceItem>();
    item->media = std::make_unique<MediaRecord>();
    item->media->width = width;
    item->media->height = height;
    item->media->hasVideo = 1;
    WriteWideField(item->media->thumbnailPath, WideFromUtf8(thumbnail));
    item->cropRight = width;
    item->cropBottom = height;
    item->clrFont = 0xFFFFFF;
    item->clrFontBK = 0xFFFFFF;
    item->lFontSize = 14;
    return item;
}

class TitleDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be set before a dialog is made, as the constructors load their bitmaps and texts
        // from this global folder. The fonts are read from the language file in it.
        g_programFolder = m_folder.folder();
        LoadUiFonts(LanguageFilePath(g_programFolder));
    }
    void TearDown() override { FreeUiFonts(); }

    void screenshot(QWidget& dialog, const char* name) const
    {
        // The result of saving is not checked, so a picture that cannot be written fails no test.
        dialog.grab().save(QString::fromStdString(TestProgramFolder() + name));
    }

    PrivateProgramFolder m_folder;
    ScriptedChooser m_chooser;
};

} // namespace

// Goes through accept's refusals in one run of the dialog: empty name, missing file, unusable
// path. Then it browses to a real file and closes with OK. Had a refusal closed the dialog, the
// later steps and the final result would not fit.
TEST_F(TitleDialogs, SubtitleCheckGatesOkAndOkNeedsAnExistingFile)
{
    const TemporaryFolder files;
    WriteBytes(files / "film.srt", "1\n00:00:01,000 --> 00:00:02,000\nHello\n");
    const std::unique_ptr<SourceItem> title = VideoTitle(720, 480);
    CSubtitleSettingsDlg dialog(*title, m_chooser);
    auto* check = Find<CSkinCheckButton>(dialog, "m_pCheckEnable");
    auto* ok = Find<CQvBitmapButton>(dialog, "m_pBtnOK");
    auto* edit = Find<QLineEdit>(dialog, "m_pEditFile");
    EXPECT_EQ(dialog.size(), CSubtitleSettingsDlg::kSize);
    EXPECT_EQ(dialog.windowTitle(), "Subtitle Settings");
    EXPECT_EQ(check->GetCheck(), 0);
    EXPECT_FALSE(ok->isEnabled()) << "subtitles off";
    EXPECT_FALSE(edit->isEnabled());

    // Collects the text of the messages that accept shows, in the order they appear.
    MessageAnswerer answerer;
    const int result = RunModal(dialog, [&] {
        QTest::mouseClick(check, Qt::LeftButton);
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_TRUE(edit->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton); // empty name
        edit->setText(QString::fromStdString((files / "missing.srt").string()));
        QTest::mouseClick(ok, Qt::LeftButton);
        // With the slash and the ending this path has 1 + 300 + 4 = 305 characters, and the check
        // on the record's limits refuses it before the disk is asked.
        edit->setText(QString::fromStdString("/" + std::string(300, 'x') + ".srt"));
        QTest::mouseClick(ok, Qt::LeftButton);
        // The answer has to be in place before the click, since the chooser returns it at once.
        m_chooser.files = {QString::fromStdString((files / "film.srt").string())};
        QTest::mouseClick(Find<CQvBitmapButton>(dialog, "m_pBtnBrowse"), Qt::LeftButton);
        screenshot(dialog, "subtitle_settings_dialog.png");
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_EQ(result, IDOK);
    // Exactly three: the fourth OK, with the browsed file, must pass without a message.
    ASSERT_EQ(answerer.texts.size(), 3u);
    EXPECT_EQ(answerer.texts[0], "Error:Subtitle file name can not be null!");
    EXPECT_EQ(answerer.texts[1], "Error:Subtitle file name not exist!");
    EXPECT_EQ(answerer.texts[2], "Error:Subtitle file name is too long or not valid!");
    EXPECT_EQ(m_chooser.filters, std::vector<std::string>{"Subtitle files (*.srt)|*.srt|"});
    EXPECT_EQ(title->subtitleOn, 1);
    EXPECT_EQ(title->srtFileName, (files / "film.srt").string());
}

// Covers both ends of editing the title directly. The first dialog changes font and colour and is
// accepted; the second changes them again and is cancelled, which must bring back the first
// dialog's values rather than the title's original ones.
TEST_F(TitleDialogs, SubtitleFontAndColourAreTakenAndCancelRestoresThem)
{
    const std::unique_ptr<SourceItem> title = VideoTitle(720, 480);
    title->subtitleOn = 1;
    title->bViewBK = 1;
    QFont chosen(QStringLiteral("Liberation Sans"));
    chosen.setPointSize(12);
    chosen.setBold(true);
    m_chooser.font = chosen;
    m_chooser.color = QColor(255, 0, 0);
    {
        CSubtitleSettingsDlg dialog(*title, m_chooser);
        RunModal(dialog, [&] {
            QTest::mouseClick(Find<CQvBitmapButton>(dialog, "m_pBtnFont"), Qt::LeftButton);
            QTest::mouseClick(Find<CQvBitmapButton>(dialog, "m_pBtnColor"), Qt::LeftButton);
            // With the check off, accept skips the file checks, which this title would fail for
            // want of a file name. The font and colours must be kept all the same.
            Find<CSkinCheckButton>(dialog, "m_pCheckEnable")->SetCheck(0);
            dialog.accept();
        });
    }
    EXPECT_EQ(title->lFontSize, 12);
    EXPECT_EQ(title->bBoldFont, 1);
    EXPECT_EQ(title->subtitleFont.lfWeight, 700);
    EXPECT_LT(title->subtitleFont.lfHeight, 0);
    EXPECT_EQ(Utf8FromWide(ReadWideField(title->subtitleFont.lfFaceName)), "Liberation Sans");
    // A COLORREF holds red in its lowest byte, so pure red is 0x0000FF and not 0xFF0000.
    EXPECT_EQ(title->clrFont, 0x0000FFu) << "red as a COLORREF";
    EXPECT_EQ(title->clrFontBK, 0x0000FFu);
    EXPECT_EQ(title->subtitleOn, 0);
    // The font dialog was opened once, at the 14 points given by VideoTitle.
    EXPECT_EQ(m_chooser.initialPointSizes, std::vector<int>{14});

    // Reopened: the font dialog starts at 12 points; Cancel puts everything back.
    const SourceItem before = [&] {
        SourceItem copy;
        copy.clrFont = title->clrFont;
        copy.clrFontBK = title->clrFontBK;
        copy.lFontSize = title->lFontSize;
        copy.bBoldFont = title->bBoldFont;
        copy.subtitleFont = title->subtitleFont;
        return copy;
    }();
    title->subtitleOn = 1;
    m_chooser.font = QFont(QStringLiteral("Liberation Serif"), 30);
    m_chooser.color = QColor(0, 0, 255);
    CSubtitleSettingsDlg dialog(*title, m_chooser);
    const int result = RunModal(dialog, [&] {
        QTest::mouseClick(Find<CQvBitmapButton>(dialog, "m_pBtnFont"), Qt::LeftButton);
        QTest::mouseClick(Find<CQvBitmapButton>(dialog, "m_pBtnColor"), Qt::LeftButton);
        // The dialog has no control for this field, so the test changes it by hand to show that
        // Cancel restores it too.
        title->bViewBK = 0;
        QTest::mouseClick(Find<CQvBitmapButton>(dialog, "m_pBtnCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(m_chooser.initialPointSizes.back(), 12);
    EXPECT_EQ(title->lFontSize, before.lFontSize);
    EXPECT_EQ(title->bBoldFont, before.bBoldFont);
    EXPECT_EQ(title->clrFont, before.clrFont);
    EXPECT_EQ(title->clrFontBK, before.clrFontBK);
    // Comparing all bytes also covers the height, which OnFont rewrites before it asks, and
    // whatever lies behind the end of the face name.
    EXPECT_EQ(0, std::memcmp(&title->subtitleFont, &before.subtitleFont, sizeof(LogFont)));
    EXPECT_EQ(title->bViewBK, 1);
}

// Follows one crop from the opening frame through the Auto and Normal modes, a valid edit and an
// edit with the edges crossed, to the values stored by OK.
TEST_F(TitleDialogs, CropFrameFollowsTheSpinsAndOkStoresAnOrderedRectangle)
{
    const TemporaryFolder files;
    QImage thumbnail(320, 240, QImage::Format_RGB32);
    thumbnail.fill(Qt::darkGreen);
    ASSERT_TRUE(thumbnail.save(QString::fromStdString((files / "thumb.jpg").string())));
    const std::unique_ptr<SourceItem> title = VideoTitle(720, 480, (files / "thumb.jpg").string());
    title->cropOn = 1;
    CCropSettingsDlg dialog(*title);
    const QRect preview = dialog.previewRect();
    // The left edge is (360 - 300) / 2 = 30.
    EXPECT_EQ(preview, QRect(30, 70, 300, 220));
    ASSERT_TRUE(dialog.cropFrame());
    // The frame's right and bottom are the last pixels inside the preview, so a full crop ends at
    // 299 and 219 rather than at 300 and 220.
    EXPECT_EQ(dialog.cropFrame()->right, preview.left() + 299);
    EXPECT_EQ(dialog.cropFrame()->bottom, preview.top() + 219);
    EXPECT_EQ(Find<QLineEdit>(dialog, "m_pEditSourceSize")->text(), "720 x 480");
    EXPECT_EQ(Find<QLineEdit>(dialog, "m_pEditTargetSize")->text(), "720 x 480");
    auto* left = Find<CSkinSpinEdit>(dialog, "m_pSpinLeft");
    auto* right = Find<CSkinSpinEdit>(dialog, "m_pSpinRight");
    auto* autoMode = Find<CSkinRadioButton>(dialog, "m_pRadioAuto");
    auto* normal = Find<CSkinRadioButton>(dialog, "m_pRadioNormal");

    const int result = RunModal(dialog, [&] {
        // Auto disables the spins and the target size field; going back to Normal must enable them
        // again.
        QTest::mouseClick(autoMode, Qt::LeftButton);
        EXPECT_FALSE(left->isEnabled());
        EXPECT_FALSE(Find<QLineEdit>(dialog, "m_pEditTargetSize")->isEnabled());
        QTest::mouseClick(normal, Qt::LeftButton);
        EXPECT_TRUE(left->isEnabled());
        left->setValue(180);
        // The signal is sent by hand to play a user's edit. The dialog reads the spins themselves,
        // so the value must be set first.
        emit left->UWM_SPIN_CHANGED(left, 180);
        // 180 of 720 source pixels is a quarter, and a quarter of the 300 pixel preview is 75.
        EXPECT_EQ(dialog.cropFrame()->left, preview.left() + 75);
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.thumbnailLooked(); }, HangLimitMs(20000)));
        screenshot(dialog, "crop_settings_dialog.png");
        // Right before left: no frame is drawn, the last one stays.
        left->setValue(200);
        // The left spin was changed without a signal, so the dialog sees both new edges together
        // when the right one reports.
        right->setValue(100);
        emit right->UWM_SPIN_CHANGED(right, 100);
        EXPECT_EQ(dialog.cropFrame()->left, preview.left() + 75);
        // 100 - 200 would be negative; the text shows 0 instead. The height is untouched.
        EXPECT_EQ(Find<QLineEdit>(dialog, "m_pEditTargetSize")->text(), "0 x 480");
        QTest::mouseClick(Find<CQvBitmapButton>(dialog, "m_pBtnOK"), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(title->cropLeft, 200);
    // The crossed edges 200 and 100 are stored as 200 and 200, so right is never left of left.
    EXPECT_EQ(title->cropRight, 200);
    EXPECT_EQ(title->cropMode, 0);
    EXPECT_EQ(title->cropOn, 1);
}

// The thumbnail lies on a disk that took the read and does not answer: the dialog opens at
// once, says so in the picture's place once the look has waited its limit, and shows the
// picture when the disk answers.
TEST_F(TitleDialogs, CropDialogOpensWhileItsPicturesDiskDoesNotAnswer)
{
    const TemporaryFolder files;
    // Declared before the dialog, so the dialog is destroyed first, while the disk is still there.
    HoldingDisk disk(files / "disk");
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    QImage thumbnail(320, 240, QImage::Format_RGB32);
    thumbnail.fill(Qt::darkGreen);
    ASSERT_TRUE(thumbnail.save(QString::fromStdString((disk / "thumb.jpg").string())));
    // The hold is placed once the picture has been written, so that it meets the dialog's read and
    // not the test's own save.
    ASSERT_TRUE(HoldingDiskControl::Hold(disk.control(), "/thumb.jpg"));
    const std::unique_ptr<SourceItem> title = VideoTitle(720, 480, (disk / "thumb.jpg").string());
    // An optional lets the dialog be made inside the watched block and still live on after it.
    std::optional<CCropSettingsDlg> dialog;
    {
        // The watch covers the constructor alone, because that is where the look is started. It is
        // given a way to make the disk answer.
        HeldCallWatch watch([&] { HoldingDiskControl::Answer(disk.control()); });
        dialog.emplace(*title);
        EXPECT_TRUE(watch.returned()) << "the dialog waited for the disk";
    }
    // Samples the middle of the preview, well away from the red frame, which runs along the edge
    // for a full crop.
    const auto previewPixel = [&] { return dialog->grab().toImage().pixelColor(dialog->previewRect().center()); };
    const int result = RunModal(*dialog, [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->thumbnailSilent(); }, HangLimitMs(20000)));
        screenshot(*dialog, "crop_settings_dialog_silent_disk.png");
        // Silent means the limit has passed; the look itself is still open until the disk answers.
        EXPECT_FALSE(dialog->thumbnailLooked());
        ASSERT_TRUE(HoldingDiskControl::Answer(disk.control()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->thumbnailLooked(); }, HangLimitMs(20000)));
        const QColor shown = previewPixel();
        // Dark green is 0, 128, 0. The limits leave room for the small shifts of JPEG compression.
        EXPECT_TRUE(shown.green() > 100 && shown.red() < 40 && shown.blue() < 40) << qPrintable(shown.name());
        QTest::mouseClick(Find<CQvBitmapButton>(*dialog, "m_pBtnCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDCANCEL);
}

// Combines three edge cases: a source of 0 x 0, which can have no frame, a stored Auto mode, and
// changes that are given up with Cancel.
TEST_F(TitleDialogs, CropDialogOfASizelessRecordDrawsNoFrameAndCancelChangesNothing)
{
    const std::unique_ptr<SourceItem> title = VideoTitle(0, 0);
    title->cropMode = 2;
    CCropSettingsDlg dialog(*title);
    EXPECT_FALSE(dialog.cropFrame());
    EXPECT_EQ(Find<QLineEdit>(dialog, "m_pEditSourceSize")->text(), "0 x 0");
    auto* enable = Find<CSkinCheckButton>(dialog, "m_pCheckEnable");
    auto* autoStop = Find<CSkinCheckButton>(dialog, "m_pCheckAutoStop");
    auto* left = Find<CSkinSpinEdit>(dialog, "m_pSpinLeft");
    EXPECT_FALSE(autoStop->isEnabled()) << "cropping off";
    const int result = RunModal(dialog, [&] {
        // Forces a paint with neither frame nor picture, which must work.
        dialog.grab();
        // Enabling cropping frees the automatic stop and the radios, but the spins stay off
        // because OnInitDialog found mode 2.
        QTest::mouseClick(enable, Qt::LeftButton);
        EXPECT_TRUE(autoStop->isEnabled());
        EXPECT_FALSE(left->isEnabled()) << "Auto keeps the spins off";
        // Even a reported edit must not bring up a frame for a source without a size.
        emit left->UWM_SPIN_CHANGED(left, 0);
        EXPECT_FALSE(dialog.cropFrame());
        QTest::mouseClick(Find<CQvBitmapButton>(dialog, "m_pBtnCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDCANCEL);
    // The check was on when Cancel was clicked, yet the title still says off, as only accept
    // copies the controls.
    EXPECT_EQ(title->cropOn, 0);
    EXPECT_EQ(title->cropMode, 2);
}
