// The page preview's render with the real QvPageRender of a private program folder.
#include "designer/media/PagePreviewRender.h"

#include "common/EncodingRecord.h"
#include "common/SettingsRecordFiles.h"
#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/tests/CanvasFixture.h"
#include "media/tests/MediaTestTools.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "platform/MakeTimeStamp.h"
#include "platform/SharedBlock.h"
#include "platform/WideText.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <signal.h>

namespace fs = std::filesystem;

// Registered during static initialisation, so it is in place before the tests run; GoogleTest owns
// the object and deletes it. The event loops below need the application object it sets up.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QGuiApplication>);

namespace {

TEST(PagePreviewRender, ProgressTextsAndTheBlockName)
{
    // Near the end, text and position are held back: 99.985 still keeps its exact position, but
    // 99.995 is held at 99.99 in both. NaN gets the same pair, so neither the text nor the
    // position ever shows it.
    const struct {
        double percent;
        const char* text;
        double position;
    } cases[] = {{0, "0.00%", 0},
                 {42.5, "42.50%", 42.5},
                 {99.985, "99.98%", 99.985},
                 {99.995, "99.99%", 99.99},
                 {std::numeric_limits<double>::quiet_NaN(), "99.99%", 99.99}};
    for (const auto& c : cases) {
        EXPECT_EQ(PreviewProgressText(c.percent), c.text) << c.percent;
        EXPECT_EQ(PreviewProgressPosition(c.percent), c.position) << c.percent;
    }
    const std::string name = PreviewPageRenderBlockName("1231235959");
    // The quotation marks belong to the name. With 23 characters of text, ten digits and two
    // quotes it is exactly 35 long, the limit checked next.
    EXPECT_EQ(name, "\"Preview Current Page - 1231235959\"");
    EXPECT_LE(name.size(), 35u);
}

TEST(PagePreviewRender, SavedWorkIsPutBackAsItWas)
{
    TemporaryFolder folder;
    const std::string kept = (folder / "menutmp.xml").string();
    const std::string made = (folder / "page_Guide.bmp").string();
    WriteBytes(kept, "saved");
    {
        // The inner block destroys the object before the checks, so they see the files after both
        // restore() and the destructor.
        PreviewSavedWork work(folder.folder() + "backup/");
        work.keep(kept);
        // This file does not exist yet. Keeping it records that absence, and restore() must then
        // delete what the preview made.
        work.keep(made);
        WriteBytes(kept, "preview 1");
        // A second keep() of the same path must not replace the first copy, or restore() would
        // bring back "preview 1" instead of "saved".
        work.keep(kept);
        WriteBytes(kept, "preview 2");
        WriteBytes(made, "preview");
        EXPECT_TRUE(work.restore());
    }
    EXPECT_EQ(ReadBytes(kept), "saved");
    EXPECT_FALSE(fs::exists(made));
    EXPECT_TRUE(fs::is_empty(folder / "backup"));
}

// A guide page with a picture, a text and music made by ffmpeg, in a program folder whose
// record is NTSC DVD-Video or, with dvd false, an MPEG-1 file.
class PreviewRender : public ::testing::Test {
protected:
    // Sets up what a test needs before it creates a PagePreviewRender: the encoding record, the
    // generated media, the guide page in the model and the input files written from it. It returns
    // void because the ASSERT macros leave with a plain return.
    void prepare(bool dvd, int seconds)
    {
        ASSERT_TRUE(WriteMenuRenderRecord(m_folder.folder(), dvd ? VideoType::DvdVideo : VideoType::Mpeg1File));
        // The tone lasts 40 s, as long as the longest page these tests ask for, so the music does
        // not end before the page does.
        const fs::path inputs = SharedInputFolder(
            {ToolStep{"/usr/bin/ffmpeg",
                      {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=720x480", "-frames:v", "1", "guide.png"}},
             ToolStep{
                 "/usr/bin/ffmpeg",
                 {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=330:duration=40", "-c:a", "mp2", "guide.mp2"}}});
        m_model.project().enable = 1;
        GuidePage& guide = *m_model.project().guide;
        guide.duration = seconds;
        WriteWideField(guide.background, WideFromUtf8((inputs / "guide.png").string()));
        WriteWideField(guide.backgroundmusic, WideFromUtf8((inputs / "guide.mp2").string()));
        AddText(guide, {100, 400, 400, 440}, u"Welcome");
        fs::create_directories(m_folder.path() / "menu/data");
        ASSERT_TRUE(WritePreviewInputs(m_model, m_templates, m_savedWork));
    }

    // Runs the event loop until the render reports its end or the limit passes.
    void wait(PagePreviewRender& render, std::chrono::seconds limit)
    {
        QEventLoop loop;
        // The local loop is the context object of these connections, so they end with it and a
        // later signal cannot reach a loop that is gone.
        QObject::connect(&render, &PagePreviewRender::rendered, &loop, [&](const QString& clip) {
            m_clip = clip.toStdString();
            loop.quit();
        });
        QObject::connect(&render, &PagePreviewRender::ended, &loop, [&](const QString& message) {
            m_ended = message.toStdString();
            loop.quit();
        });
        QObject::connect(&render, &PagePreviewRender::progress, &loop,
                         [&](const QString& text, double) { m_texts.push_back(text.toStdString()); });
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // Order matters here: the model and the saved work are built from the folder's path, and the
    // model takes the address of the templates, so those two come first. Destruction runs the
    // other way and removes the folder last.
    PrivateProgramFolder m_folder;
    MenuTemplateState m_templates;
    CanvasModel m_model{m_folder.folder(), &m_templates};
    PreviewSavedWork m_savedWork{m_folder.folder() + "temp/"};
    std::string m_clip;
    // Optional because an empty message has a meaning of its own: a stopped render ends with "",
    // while nullopt means that no end was reported.
    std::optional<std::string> m_ended;
    std::vector<std::string> m_texts;
};

TEST_F(PreviewRender, GuidePageRendersAsDvdMenuClip)
{
    prepare(true, 2);
    PagePreviewRender render(m_folder.folder());
    // The target is worked out from the model alone, before any rendering, and its clip path is
    // what rendered() must report later.
    const std::optional<PreviewTarget> target = PreviewTargetOf(m_model);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->orders.mode, PageRenderGuidePage);
    EXPECT_EQ(target->clipPath, GuidePageClipName(m_folder.folder()));
    std::string whyNot;
    ASSERT_TRUE(render.start(*target, whyNot)) << whyNot;
    wait(render, std::chrono::seconds(180));
    ASSERT_EQ(m_clip, target->clipPath) << m_ended.value_or("");
    EXPECT_EQ(fs::path(m_clip).filename(), "page_Guide.mpg");
    ASSERT_FALSE(m_texts.empty());
    EXPECT_EQ(m_texts.back(), "100.00%");
    const std::optional<ProbedFile> probed = Ffprobe(m_clip);
    ASSERT_TRUE(probed);
    std::vector<std::string> codecs;
    for (const ProbedStream& stream : probed->streams) {
        // Only picture and sound streams are compared, so a further data stream in the file would
        // not upset the list. Their order counts: video first, then audio.
        if (stream.type == "video" || stream.type == "audio")
            codecs.push_back(stream.codecName);
        if (stream.type == "video") {
            EXPECT_EQ(stream.width, 720);
            EXPECT_EQ(stream.height, 480);
        }
    }
    EXPECT_EQ(codecs, (std::vector<std::string>{"mpeg2video", "ac3"}));
    ASSERT_TRUE(probed->durationSeconds);
    // The tolerance of 0.2 s leaves room for streams that end on whole frames rather than at
    // exactly 2 s.
    EXPECT_NEAR(*probed->durationSeconds, 2.0, 0.2);
}

// Another editor previews in the same second: its block has the name of that second, and
// this preview takes a later one.
TEST_F(PreviewRender, APreviewStartedInTheSameSecondAsAnothersTakesTheNextName)
{
    prepare(true, 2);
    std::vector<std::unique_ptr<SharedBlock>> others;
    // Read after prepare(), since making the media takes time and the clock must be close to that
    // of start().
    const std::time_t now = std::time(nullptr);
    // Five names are occupied, from one second ago to three seconds ahead, so a start delayed a
    // little still meets a taken name. If start() runs in second now, the first free later name is
    // that of now + 4.
    for (std::time_t second = now - 1; second <= now + 3; ++second) {
        // The vector keeps the blocks, and with them their names, alive until the test ends.
        others.push_back(
            SharedBlock::Create(PreviewPageRenderBlockName(MakeTimeStamp(second)), sizeof(PageRenderBlock)));
        ASSERT_TRUE(others.back());
    }
    PagePreviewRender render(m_folder.folder());
    std::string whyNot;
    ASSERT_TRUE(render.start(*PreviewTargetOf(m_model), whyNot)) << whyNot;
    wait(render, std::chrono::seconds(180));
    EXPECT_FALSE(m_clip.empty()) << m_ended.value_or("");
}

TEST_F(PreviewRender, StopEndsTheWorkerBeforeItsPageIsDone)
{
    prepare(true, 40);
    PagePreviewRender render(m_folder.folder());
    std::string whyNot;
    const PreviewTarget target = *PreviewTargetOf(m_model);
    ASSERT_TRUE(render.start(target, whyNot)) << whyNot;
    // Waiting for the first progress signal makes sure the worker is really rendering when stop()
    // is called. The timer ends the wait if no progress comes.
    QEventLoop first;
    QObject::connect(&render, &PagePreviewRender::progress, &first, &QEventLoop::quit);
    QTimer::singleShot(HangLimit(std::chrono::seconds(30)), &first, &QEventLoop::quit);
    first.exec();
    render.stop();
    // stop() is followed by the event loop because the end is reported by a signal. The limit is
    // meant to be shorter than a 40-s page needs, so an ended render was cut short, not finished.
    wait(render, std::chrono::duration_cast<std::chrono::seconds>(HangLimit(std::chrono::seconds(10))));
    ASSERT_TRUE(m_ended) << "a 40-s page would still be rendering";
    // An end that was asked for carries an empty message and no clip, and leaves no partial file
    // at the clip path.
    EXPECT_EQ(*m_ended, "");
    EXPECT_EQ(m_clip, "");
    EXPECT_FALSE(fs::exists(target.clipPath));
    EXPECT_FALSE(render.rendering());
}

TEST_F(PreviewRender, NonDvdRecordGivesAMessageNotTheOldClip)
{
    prepare(false, 2);
    // A file already stands where the clip would go. A check for mere existence would take it for
    // the result, so the failure must be told by the render itself.
    const std::string clip = GuidePageClipName(m_folder.folder());
    fs::create_directories(fs::path(clip).parent_path());
    WriteBytes(clip, "an older clip");
    PagePreviewRender render(m_folder.folder());
    std::string whyNot;
    // Starting succeeds even with this record; the failure comes later through ended(), with a
    // message that is not empty, unlike the one after stop().
    ASSERT_TRUE(render.start(*PreviewTargetOf(m_model), whyNot)) << whyNot;
    wait(render, std::chrono::seconds(60));
    EXPECT_EQ(m_clip, "");
    ASSERT_TRUE(m_ended);
    EXPECT_FALSE(m_ended->empty());
}

} // namespace
