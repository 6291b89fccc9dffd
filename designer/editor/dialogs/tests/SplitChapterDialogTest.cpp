// The chapter dialog with the real QvFrameGrab of a private program folder.
#include "designer/editor/dialogs/CSplitChapterDlg.h"

#include "common/FrameGrabRequests.h"
#include "controls/DialogResults.h"
#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageStructure.h"
#include "designer/canvas/tests/CanvasFixture.h"
#include "designer/editor/dialogs/tests/ModalDriver.h"
#include "media/tests/MediaTestTools.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/NamedLock.h"
#include "platform/SharedBlock.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"
#include "tests/support/OtherAccountFile.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"

#include <QElapsedTimer>
#include <QLineEdit>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>

namespace fs = std::filesystem;

// Runs the chapter dialog on a 30-s title and checks the request file it leaves, the pictures
// named there and the messages it gives. Each test sets up the button, a lock or a lock file
// first, then lets a ModalDriver act while the call blocks. After OK the request file lists the
// chapters, and BuildChapterPages turns it into pages of buttons. The last two tests hold the
// chapter lock, or give its file to another account, to see when the dialog opens and when it
// gives up.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

// 30 s whose picture counts its frames, made once per build.
fs::path ThirtySecondTitle()
{
    const fs::path folder
        = SharedInputFolder({ToolStep{"/usr/bin/ffmpeg",
                                      {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=30",
                                       "-c:v", "libx264", "-g", "50", "-pix_fmt", "yuv420p", "title.mp4"}}});
    return folder / "title.mp4";
}

// Sets the whole text at once, replacing what the edit held, rather than sending keys one by one.
void TypeInto(QWidget& dialog, const char* name, const QString& text)
{
    auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_TRUE(edit) << name;
    edit->setText(text);
}

class SplitChapterDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_folder.path() / "menu/data");
        m_page = std::make_unique<TitlePage>();
        // AddButton returns a reference to a button owned by the page. The pointer stays good when
        // the page later moves into a model, because the page object itself stays where it is.
        m_button = &AddButton(*m_page, kTitleButtonOwnerType, {60, 120, 260, 300}, 1);
        m_button->starttime = 0;
        m_button->endtime = 30;
        WriteWideField(m_button->sourcemedia, WideFromUtf8(ThirtySecondTitle().string()));
        const std::string picture = WriteSolidImage(m_folder.folder() + "title.png", QSize(160, 120), Qt::darkCyan);
        WriteWideField(m_button->background, WideFromUtf8(picture));
    }

    // The dialog and BuildChapterPages meet in this file. Tests of a refused start delete it first
    // and then check that it was not made again.
    std::string request() const { return m_folder.folder() + kChapterRequestFile; }

    PrivateProgramFolder m_folder;
    std::unique_ptr<TitlePage> m_page;
    MenuButton* m_button = nullptr;
};

TEST_F(SplitChapterDialog, ThreeChaptersGetTheFramesAtTheirStartsAndOnePage)
{
    const ModalDriver driver(
        {[](QWidget& dialog) {
             // A whole time fits each of the narrow time edits.
             for (const char* name : {"chapterTime256", "chapterInterval263"}) {
                 const auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
                 // The 4 pixels taken off the width leave room for the edit's frame and margins,
                 // so the digits are not cut off at the sides.
                 EXPECT_LE(edit->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")), edit->width() - 4)
                     << name;
             }
             TypeInto(dialog, "chapterCount258", "3");
         },
         [](QWidget& dialog) { ModalDriver::Click(dialog, "splitByNumber259"); },
         [](QWidget& dialog) {
             dialog.grab().save(QString::fromStdString(TestProgramFolder() + "split_chapter_dialog.png"));
             ModalDriver::Click(dialog, "ok1");
         }});
    ASSERT_EQ(RunSplitChapterDlg(m_folder.folder(), *m_button, nullptr), IDOK);
    EXPECT_TRUE(driver.messages().empty());

    TiXmlDocument document;
    ASSERT_TRUE(LoadXmlFile(request(), document));
    const TiXmlElement* chapter = document.RootElement()->FirstChildElement(kChapterButtonElement);
    // 30 s split into 3 gives 10 s each, and every chapter starts where the one before it ends.
    for (const auto& [start, end] : {std::pair{0, 10}, std::pair{10, 20}, std::pair{20, 30}}) {
        ASSERT_TRUE(chapter);
        // TinyXML leaves the variable as it was when the attribute is missing, so -1 makes a
        // missing time fail instead of passing as 0.
        int starttime = -1, endtime = -1;
        chapter->QueryIntAttribute(kChapterStartAttribute, &starttime);
        chapter->QueryIntAttribute(kChapterEndAttribute, &endtime);
        EXPECT_EQ(starttime, start);
        EXPECT_EQ(endtime, end);
        const std::string picture = ElementText(chapter->FirstChildElement(kChapterImageElement));
        const QImage grabbed(QString::fromStdString(picture));
        ASSERT_FALSE(grabbed.isNull()) << picture;
        // The reference is made at the size of the grabbed picture, so the test does not fix that
        // size.
        const QImage expected = FfmpegFrameAt(ThirtySecondTitle(), start, grabbed.size());
        EXPECT_GT(
            LumaPsnr(grabbed.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32)),
            35.0)
            << "chapter at " << start;
        chapter = chapter->NextSiblingElement(kChapterButtonElement);
    }
    // After three steps along the siblings there must be no fourth chapter.
    EXPECT_FALSE(chapter);

    CanvasModel model(m_folder.folder(), nullptr);
    model.project().titles.push_back(std::move(m_page));
    ASSERT_TRUE(BuildChapterPages(model, request(), m_button));
    ASSERT_EQ(m_button->chapters.size(), 1u);
    EXPECT_EQ(m_button->chapters[0]->buttons.size(), 3u);
}

TEST_F(SplitChapterDialog, EmptyListKeepsTheDialogAndMoreThan99ChaptersAreRefused)
{
    // The first OK meets an empty list. The steps after it need the dialog still open, and
    // IDCANCEL at the end shows that neither OK closed it.
    const ModalDriver driver({[](QWidget& dialog) { ModalDriver::Click(dialog, "ok1"); },
                              [](QWidget& dialog) { TypeInto(dialog, "chapterCount258", "100"); },
                              [](QWidget& dialog) { ModalDriver::Click(dialog, "splitByNumber259"); },
                              [](QWidget& dialog) { ModalDriver::Click(dialog, "ok1"); },
                              [](QWidget& dialog) { ModalDriver::Click(dialog, "cancel2"); }});
    // In 200 s, 100 chapters would last 2 s each, so the refusal comes from their number and not
    // from chapters too short to cut. The steps run only inside the call below, so this is set in
    // time.
    m_button->endtime = 200;
    EXPECT_EQ(RunSplitChapterDlg(m_folder.folder(), *m_button, nullptr), IDCANCEL);
    // A single message means that the refused split gave one and OK on the empty list gave none.
    ASSERT_EQ(driver.messages().size(), 1u);
    EXPECT_NE(driver.messages()[0].find("99"), std::string::npos);
}

TEST_F(SplitChapterDialog, HeldLockDelaysTheDialogAndALockNeverFreedGivesAMessage)
{
    auto earlier = NamedLock::Create(kChapterThumbnailLock, true);
    ASSERT_TRUE(earlier && earlier->owned());
    {
        const ModalDriver driver({[](QWidget& dialog) { ModalDriver::Click(dialog, "cancel2"); }});
        QElapsedTimer opened;
        opened.start();
        // The timer fires from the event loop of this same thread. The lock is freed only if the
        // dialog's wait keeps that loop running; a wait that blocked the thread would last the
        // full 20 s and end in a message.
        QTimer::singleShot(400, [&earlier] { earlier.reset(); });
        EXPECT_EQ(RunSplitChapterDlg(m_folder.folder(), *m_button, nullptr, std::chrono::seconds(20)), IDCANCEL);
        // The stopwatch started before the timer, so a dialog that really waited cannot have
        // returned in less than 400 ms.
        EXPECT_GE(opened.elapsed(), 400);
        EXPECT_TRUE(driver.messages().empty());
        EXPECT_TRUE(fs::exists(request()));
    }
    earlier = NamedLock::Create(kChapterThumbnailLock, true);
    ASSERT_TRUE(earlier && earlier->owned());
    // The first part left a request file, which has to go so that the last check can tell whether
    // the refused call wrote one.
    fs::remove(request());
    // With no steps the driver only answers messages. The call must return by itself, since
    // nothing here would close a chapter dialog that opened.
    const ModalDriver driver(std::vector<ModalDriver::Step>{});
    EXPECT_EQ(RunSplitChapterDlg(m_folder.folder(), *m_button, nullptr, std::chrono::milliseconds(300)), IDCANCEL);
    EXPECT_EQ(driver.messages().size(), 1u);
    EXPECT_FALSE(fs::exists(request()));
}

// Another account made the chapter lock file first: the dialog neither waits on a lock that
// is not this user's nor takes it for an earlier chapter job, and says why, naming the file.
TEST_F(SplitChapterDialog, ChapterLockFileOfAnotherAccountGivesAMessageNamingIt)
{
    if (const std::string whyNot = WhyNoOtherAccount(); !whyNot.empty())
        GTEST_SKIP() << whyNot;
    // The path is put together as the lock's own file is named, from the shared object name. It
    // has to match exactly, as the other account's file must stand where the dialog looks for its
    // lock.
    const std::string lockFile = "/dev/shm" + SharedBlock::ObjectName(kChapterThumbnailLock) + ".lock";
    // The file this user's earlier locks left gives way to the other account's.
    fs::remove(lockFile);
    // Mode 0600 lets only the owner read and write, so this user cannot open the file.
    OtherAccountFile file(lockFile, 0600);
    ASSERT_TRUE(file.made()) << file.whyNot();
    fs::remove(request());
    const ModalDriver driver(std::vector<ModalDriver::Step>{});
    EXPECT_EQ(RunSplitChapterDlg(m_folder.folder(), *m_button, nullptr), IDCANCEL);
    ASSERT_EQ(driver.messages().size(), 1u);
    // The whole text is compared, so the message must name both the file and the number of the
    // account that owns it.
    EXPECT_EQ(driver.messages()[0],
              "The chapters cannot be made: the lock file \"" + lockFile
                  + "\" cannot be used: it belongs to another account (user " + std::to_string(kOtherAccount) + ").");
    EXPECT_FALSE(fs::exists(request()));
}

} // namespace
