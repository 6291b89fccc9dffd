// A menu designed in the editor, run from a private program folder through its test host,
// renders with the real QvPageRender into clips that show it as it was designed.
#include "common/EncodingRecord.h"
#include "common/MediaRecord.h"
#include "common/PageRenderBlock.h"
#include "common/SettingsRecordFiles.h"
#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageItems.h"
#include "designer/canvas/PageStructure.h"
#include "designer/canvas/tests/CanvasFixture.h"
#include "designer/lists/ThumbnailItem.h"
#include "encoding/tests/ClipChecks.h"
#include "encoding/tests/ColourClip.h"
#include "encoding/tests/PageTestCases.h"
#include "jobs/PageRenderJob.h"
#include "jobs/tests/RunToOutcome.h"
#include "media/tests/MediaTestTools.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProjectReader.h"
#include "menuproject/MenuProjectUpkeep.h"
#include "menuproject/MenuProjectWriter.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/SharedInputFolder.h"
#include "tests/support/ToolRun.h"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// Drives the page designer's test host with scripts of clicks, drags and drops on a prepared
// program folder, then renders the saved menu and compares the clips with the page bitmaps and
// canvas grabs. The steps share their state through files under the host folder: helpers write the
// title list, the drag records and the menu file, each script changes the menu file in the host
// process, and LoadMenu reads it back. The order counts: places are read before the scripts move
// anything, and the renderer runs once both scripts have saved.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QGuiApplication>);

namespace {

// Each colour has a different strongest channel (red, blue, green), so a swapped title or a button
// missing from the background moves a region's mean far from what is expected.
const QColor kFirstTitleColour(220, 30, 30);
const QColor kSecondTitleColour(30, 60, 220);
const QColor kGuideBackground(40, 130, 70);

// One 5-s solid-colour clip per title, made once per build.
const fs::path& TitleClips()
{
    // A function-local static, so the clips are looked up on the first call and later calls in
    // this process reuse the same folder.
    static const fs::path clips
        = SharedInputFolder({ColourClipStep("first.mpg", std::vector<QColor>(5, kFirstTitleColour), 25, false),
                             ColourClipStep("second.mpg", std::vector<QColor>(5, kSecondTitleColour), 25, false)});
    return clips;
}

// Paths are UTF-8 here and become wide text only when written into a record field. The id also
// names the record file that a script drops.
struct Title {
    std::int32_t id;
    std::string clip;
    std::string thumbnail;
};

// The title list as the main program leaves it, and each title as its list item drags it.
void WriteTitles(const std::string& host, const std::vector<Title>& titles)
{
    TiXmlDocument list;
    for (const Title& title : titles) {
        MediaRecord media{};
        media.hasVideo = 1;
        // Duration and end are both 5, the length of the clips, so the whole clip is the title.
        media.durationSeconds = 5;
        media.endSeconds = 5;
        media.supportSeeking = 1;
        WriteWideField(media.thumbnailPath, WideFromUtf8(title.thumbnail));
        WriteWideField(media.sourcePath, WideFromUtf8(title.clip));
        AddTitleToMenuProject(list, title.id, media);

        ThumbnailItem item;
        item.kind = kTitleItemKind;
        item.id = title.id;
        item.endtime = 5;
        item.duration = 5;
        item.supportseeking = 1;
        WriteWideField(item.image, WideFromUtf8(title.thumbnail));
        WriteWideField(item.source, WideFromUtf8(title.clip));
        // The item's raw bytes go to the file, so this program and the one that reads it must
        // agree on the layout of ThumbnailItem. The stream is a temporary and closes at the end of
        // the statement, which leaves title1.record and title2.record complete before a script
        // names them.
        std::ofstream(host + "title" + std::to_string(title.id) + ".record", std::ios::binary)
            .write(reinterpret_cast<const char*>(&item), sizeof item);
    }
    ASSERT_TRUE(SaveXmlFile(list, TitleListPath(host)));
}

// A guide page over a picture, with its play and into-title buttons, and one empty title
// page, each 2 s long.
void WriteMenu(const std::string& host)
{
    CanvasModel model(host, nullptr);
    MenuProject& project = model.project();
    project.enable = 1;
    project.guide->duration = 2;
    StorePathField(WriteSolidImage(host + "menu/image/guide.png", QSize(720, 480), kGuideBackground),
                   project.guide->background);
    AddTitlePage(model)->duration = 2;
    // The guide page is chosen before the save because the first script works on the guide page
    // without a step that switches to it.
    model.setPageMode(kGuidePageKind);
    ASSERT_TRUE(SaveMenuProject(&project, MenuProjectPath(host), MenuTemplateState()));
}

// The caller must pass the returned project to FreeMenuProject once it is done with it and with
// every reference into it.
MenuProject LoadMenu(const std::string& host)
{
    MenuProject project;
    // The guide page is allocated here because a new MenuProject is given one before each load in
    // these tests.
    project.guide = std::make_unique<GuidePage>();
    MenuTemplateState state;
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed load is recorded
    // and the project is still returned.
    EXPECT_TRUE(LoadMenuProject(&project, MenuProjectPath(host), host, state));
    return project;
}

// Rewrites the whole menu file with only the mode changed. Call it between two runs of the host,
// since the host works on the same file.
void SetSavedMode(const std::string& host, std::int32_t mode)
{
    MenuProject project = LoadMenu(host);
    project.currenteditmode = mode;
    ASSERT_TRUE(SaveMenuProject(&project, MenuProjectPath(host), MenuTemplateState()));
    FreeMenuProject(project);
}

// Runs one script in a new host process. The run passes only if the program succeeds and its
// output also holds "result 1", so a script that ends without that result fails with the output
// shown.
void RunScript(const PrivateProgramFolder& folder, const std::string& name, const std::string& steps)
{
    const std::string script = folder.folder() + name;
    // The temporary stream closes at the end of this statement, so the host finds the whole script
    // on disk.
    std::ofstream(script) << steps;
    const ToolRun run = RunTool(folder.program("QvPageDesignerTestHost"),
                                {"script:" + script, TestProgramFolder() + "designed_menu_" + name + ".png"});
    EXPECT_TRUE(run.succeeded) << run.output;
    EXPECT_NE(run.output.find("result 1"), std::string::npos) << run.output;
}

std::string Steps(std::initializer_list<std::string> lines)
{
    std::string steps;
    // Each step ends with a line break, the last one too, which gives one step per line.
    for (const std::string& line : lines)
        steps += line + "\n";
    return steps;
}

std::string Point(const QPoint& point)
{
    return std::to_string(point.x()) + " " + std::to_string(point.y());
}

// The mean colour of a region inside the rectangle (its edges left out: encoding blurs them).
QColor MeanColour(const QImage& image, const PageRect& rect)
{
    // Three pixels go from each side, so a 200x150 rectangle is measured over 194x144. The cut
    // with the image's own rectangle keeps pixelColor from being asked for a point outside it.
    const QRect inner = rect.toQRect().adjusted(3, 3, -3, -3) & image.rect();
    long red = 0, green = 0, blue = 0, count = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            red += colour.red();
            green += colour.green();
            blue += colour.blue();
            ++count;
        }
    }
    // A rectangle outside the image, or one no more than 6 pixels wide or high, leaves nothing to
    // count. It gives an invalid colour instead of a division by zero.
    return count ? QColor(int(red / count), int(green / count), int(blue / count)) : QColor();
}

// Each region of the rendered frame against the page bitmap and the canvas as it showed.
void ExpectRegionsMatch(const QImage& frame, const QImage& bitmap, const QImage& canvas,
                        const std::vector<PageRect>& regions)
{
    // A picture that could not be loaded is null and has no pixels, so the comparison stops here
    // with a clear reason.
    ASSERT_FALSE(frame.isNull());
    ASSERT_FALSE(bitmap.isNull());
    ASSERT_FALSE(canvas.isNull());
    for (const PageRect& region : regions) {
        SCOPED_TRACE(testing::Message() << region.left << "," << region.top << " " << region.width() << "x"
                                        << region.height());
        const QColor rendered = MeanColour(frame, region);
        // Two comparisons tell two faults apart: a miss against the bitmap points to the
        // rendering, a miss against the canvas alone to a page bitmap that differs from what the
        // editor showed.
        EXPECT_TRUE(NearColour(rendered, MeanColour(bitmap, region))) << rendered.name().toStdString();
        EXPECT_TRUE(NearColour(rendered, MeanColour(canvas, region))) << rendered.name().toStdString();
    }
}

void ExpectDvdMenuClip(const std::string& clip)
{
    SCOPED_TRACE(clip);
    ASSERT_TRUE(fs::exists(clip));
    const std::optional<ProbedFile> probed = Ffprobe(clip);
    // The optional is tested before it is dereferenced, and a failure returns before the loop.
    ASSERT_TRUE(probed && !probed->streams.empty());
    // Other streams may be present, but at least one must be video and each video stream must have
    // the DVD codec and size.
    bool video = false;
    for (const ProbedStream& stream : probed->streams) {
        if (stream.type != "video")
            continue;
        video = true;
        EXPECT_EQ(stream.codecName, "mpeg2video");
        EXPECT_EQ(stream.width, 720);
        EXPECT_EQ(stream.height, 480);
    }
    EXPECT_TRUE(video);
}

} // namespace

TEST(DesignedMenuRender, PagesDesignedInTheEditorRenderAsDesigned)
{
    const PrivateProgramFolder folder;
    folder.addTestProgram("QvPageDesignerTestHost");
    const std::string host = folder.folder();
    fs::create_directories(host + "menu/data");
    fs::create_directories(host + "menu/output");
    ASSERT_TRUE(WriteMenuRenderRecord(host, VideoType::DvdVideo));
    const std::vector<Title> titles
        = {{1, (TitleClips() / "first.mpg").string(),
            WriteSolidImage(host + "menu/image/first.png", QSize(160, 120), kFirstTitleColour)},
           {2, (TitleClips() / "second.mpg").string(),
            WriteSolidImage(host + "menu/image/second.png", QSize(160, 120), kSecondTitleColour)}};
    WriteTitles(host, titles);
    WriteMenu(host);
    MenuProject before = LoadMenu(host);
    // These rectangles are copies, so they stay usable after the project is freed. The play
    // button's old place is the base for the drag and for the place expected after it.
    const PageRect play = ItemRect(before.guide->btnplay);
    const PageRect playMovie = ItemRect(before.titles.at(0)->btnplaymovie);
    FreeMenuProject(before);
    const std::string guideGrab = TestProgramFolder() + "designed_menu_guide_canvas.png";
    const std::string titleGrab = TestProgramFolder() + "designed_menu_title_canvas.png";

    // The guide page: a text typed in place, the play button moved.
    const QPoint playCentre((play.left + play.right) / 2, (play.top + play.bottom) / 2);
    // The script clicks near the page's top right corner after the drag and before the grab, so
    // that the last item worked on has been left when the canvas is taken. Only ok1 follows the
    // grab, so the grab and the saved page show the same state.
    RunScript(folder, "guide_script",
              Steps({"button addText412", "click 100 100", "type Hello", "button addText412",
                     "drag " + Point(playCentre) + " " + Point(playCentre + QPoint(60, -40)), "click 700 20",
                     "grab " + guideGrab, "button ok1"}));
    MenuProject guided = LoadMenu(host);
    ASSERT_EQ(guided.guide->texts.size(), 1u);
    const PageRect guideText = ItemRect(*guided.guide->texts[0]);
    // The text starts 2 pixels right of the click, so a click at 100 100 gives left 102 and top
    // 100.
    EXPECT_EQ(guideText.left, 102);
    EXPECT_EQ(guideText.top, 100);
    EXPECT_EQ(guided.guide->texts[0]->content, u"Hello");
    // The button must move by exactly the dragged distance, 60 right and 40 up, with its size
    // unchanged.
    EXPECT_EQ(ItemRect(guided.guide->btnplay), play.translated(60, -40));
    FreeMenuProject(guided);

    // The title page: both titles dropped, the first resized, the second moved, a text.
    SetSavedMode(host, kTitlePageKind);
    // Both titles drop as 150x100 buttons. The second is dragged by its centre, 475 150, down 100,
    // so its top goes from 100 to 200. The first is dragged from 245 195, 5 pixels inside its
    // bottom right corner at 250 200, by 50 each way, which resizes it to 200x150.
    RunScript(folder, "title_script",
              Steps({"drop " + host + "title1.record 100 100", "drop " + host + "title2.record 400 100",
                     "drag 475 150 475 250", "drag 245 195 295 245", "button addText412", "click 100 300",
                     "type Titles", "button addText412", "click 700 20", "grab " + titleGrab, "button ok1"}));
    MenuProject designed = LoadMenu(host);
    const TitlePage& titlePage = *designed.titles.at(0);
    ASSERT_EQ(titlePage.buttons.size(), 2u);
    // Both references point into the loaded project, so it is freed only at the end of the test,
    // after the last colour check.
    const MenuButton& first = *titlePage.buttons[0];
    const MenuButton& second = *titlePage.buttons[1];
    EXPECT_EQ(ItemRect(first), PageRect::FromSize(100, 100, 200, 150));
    EXPECT_EQ(ItemRect(second), PageRect::FromSize(400, 200, 150, 100));
    // The clip name carries the button's size, so after the resize it must say 200x150 and not the
    // 150x100 of the drop.
    EXPECT_EQ(FieldUtf8(first.outputmedia), TitleButtonClipName(host, 200, 150, 1));
    EXPECT_EQ(FieldUtf8(second.outputmedia), TitleButtonClipName(host, 150, 100, 2));
    ASSERT_EQ(titlePage.texts.size(), 1u);
    const PageRect titleText = ItemRect(*titlePage.texts[0]);

    // Every page of the render project through the real renderer.
    PageRenderBlock orders{};
    orders.mode = PageRenderAllPages;
    // The process id in the block name keeps two runs of this test at the same time from sharing
    // one block.
    PageRenderJob job(host, PageRenderBlockName(0, "DesignedMenuRender" + std::to_string(getpid())), orders);
    job.setTimings(kPatientTimings);
    ASSERT_TRUE(job.start()) << job.failureReason();
    EXPECT_TRUE(RunToOutcome(job, std::chrono::seconds(240)));
    EXPECT_EQ(job.state().done, 1);
    const std::string guideClip = GuidePageClipName(host);
    const std::string titleClip = TitlePageClipName(host, 0);
    ExpectDvdMenuClip(guideClip);
    ExpectDvdMenuClip(titleClip);

    // One second is the middle of a 2-second page, well away from its first and last frames. The
    // frame is saved before the checks so that a failed run leaves a picture to look at.
    const QImage guideFrame = FfmpegFrameAt(guideClip, 1.0);
    guideFrame.save(QString::fromStdString(TestProgramFolder() + "designed_menu_guide_frame.png"));
    ExpectRegionsMatch(guideFrame, QImage(QString::fromStdString(GuidePageBitmapName(host))),
                       QImage(QString::fromStdString(guideGrab)), {guideText, play.translated(60, -40)});

    const QImage titleFrame = FfmpegFrameAt(titleClip, 1.0);
    titleFrame.save(QString::fromStdString(TestProgramFolder() + "designed_menu_title_frame.png"));
    // The play-movie rectangle dates from before the script, which does not touch that button, so
    // its old place still holds.
    ExpectRegionsMatch(titleFrame, QImage(QString::fromStdString(TitlePageBitmapName(host, 0))),
                       QImage(QString::fromStdString(titleGrab)), {titleText, playMovie});
    // The title buttons are measured against the colours of their own clips at their new places,
    // so two titles that changed places would fail.
    EXPECT_TRUE(NearColour(MeanColour(titleFrame, ItemRect(first)), kFirstTitleColour));
    EXPECT_TRUE(NearColour(MeanColour(titleFrame, ItemRect(second)), kSecondTitleColour));
    FreeMenuProject(designed);
}
