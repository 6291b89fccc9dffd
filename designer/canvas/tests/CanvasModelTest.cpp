/*
 * Checks the state a new CanvasModel starts with and the small services around it: default button
 * pictures, button handles, the tracker frame and the clearing of a selection. The model reads the
 * stock pictures of its host folder while it is built, so a test prepares the folder first and
 * then constructs the model. The remaining tests call the model's methods in the order an edit
 * would and read back selection, tracker and hit code.
 */
#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/GetDefaultOperatedButtonImage.h"
#include "designer/canvas/PageItems.h"
#include "designer/canvas/tests/CanvasFixture.h"
#include "menuproject/MenuButton.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WideText.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/QtTestEnvironment.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <filesystem>

// Registered during static initialisation, before any test runs; gtest owns the object and deletes
// it. A QGuiApplication is enough, as no widget is created here.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QGuiApplication>);

namespace {

struct DefaultGuideCase {
    const char* name;
    std::optional<QSize> stockImageSize;
    PageRect play;
    PageRect intoTitle;
};

// Both rows share the same centres, 230, 240 and 490, 240, which lie evenly around the page's
// middle at 360. A picture of 100 by 40 reaches 50 and 20 to each side, giving 180 to 280 and 220
// to 260; without a picture the rectangle is empty but keeps its centre.
const DefaultGuideCase kDefaultGuideCases[] = {
    {"images of 100 x 40", QSize(100, 40), {180, 220, 280, 260}, {440, 220, 540, 260}},
    {"no images", std::nullopt, {230, 240, 230, 240}, {490, 240, 490, 240}},
};

} // namespace

TEST(CanvasModel, DefaultGuidePageCentresItsTwoButtons)
{
    for (const DefaultGuideCase& row : kDefaultGuideCases) {
        SCOPED_TRACE(row.name);
        const CanvasHost host(row.stockImageSize);
        const CanvasModel model(host.folder(), nullptr);
        const MenuProject& project = model.project();
        ASSERT_TRUE(project.guide);
        EXPECT_EQ(ItemRect(project.guide->btnplay), row.play);
        EXPECT_EQ(ItemRect(project.guide->btnintotitle), row.intoTitle);
        EXPECT_EQ(project.guide->btnplay.kind, kPlayButtonKind);
        EXPECT_EQ(project.guide->btnintotitle.kind, kIntoTitleButtonKind);
        EXPECT_EQ(project.guide->btnplay.opacity, 1.0f);
        EXPECT_EQ(project.guide->btnplay.font.lfHeight, 15);
        EXPECT_EQ(project.guide->btnplay.font.lfWidth, 6);
        EXPECT_EQ(ReadWideField(project.guide->btnplay.font.lfFaceName), u"Arial");
        EXPECT_EQ(project.guide->duration, 10);
        EXPECT_EQ(FieldUtf8(project.guide->outputbackground), host.path("menu/image/pages/page_guide.bmp"));
        EXPECT_EQ(FieldUtf8(project.guide->outputmedia), host.path("menu/output/page_Guide.mpg"));
        EXPECT_EQ(project.currenteditmode, 0);
        EXPECT_EQ(project.enableguide, 1);
        EXPECT_EQ(project.enabletitle, 1);
        EXPECT_TRUE(project.titles.empty());
        EXPECT_EQ(model.hitCode(), HitNone);
    }
}

TEST(CanvasModel, StockImagesOfTheProgramFolderSizeTheDefaultButtons)
{
    const CanvasModel model(BuildProgramFolder(), nullptr);
    // The program's real pictures must give the same rectangle as the 100 by 40 ones of the
    // fixture. The loop below relies on the kinds being consecutive from play to back.
    EXPECT_EQ(ItemRect(model.project().guide->btnplay), (PageRect{180, 220, 280, 260}));
    for (std::int32_t kind = kPlayButtonKind; kind <= kBackButtonKind; ++kind)
        EXPECT_FALSE(GetDefaultOperatedButtonImage(BuildProgramFolder(), kind).empty()) << kind;
}

TEST(CanvasModel, DefaultOperatedButtonImageIsTheFirstPictureByName)
{
    const CanvasHost host(std::nullopt);
    const std::string play = host.path("menu/image/buttons/play/");
    // The later name is written first, so the order of creation cannot produce the right answer by
    // chance. The capital extension counts as a picture, while 0.txt sorts first but is passed
    // over.
    WriteSolidImage(play + "b.png", {10, 10}, Qt::red);
    WriteSolidImage(play + "a.JPG", {10, 10}, Qt::red);
    WriteBytes(play + "0.txt", "not a picture");
    std::filesystem::create_directories(host.path("menu/image/buttons/next/folder.jpg"));
    EXPECT_EQ(GetDefaultOperatedButtonImage(host.folder(), kPlayButtonKind), play + "a.JPG");
    // A folder named like a picture is no picture; an unknown kind has no folder.
    EXPECT_EQ(GetDefaultOperatedButtonImage(host.folder(), kNextButtonKind), "");
    EXPECT_EQ(GetDefaultOperatedButtonImage(host.folder(), 5), "");
    EXPECT_EQ(GetDefaultOperatedButtonImage(host.folder(), -1), "");
}

TEST(CanvasModel, TitleButtonHandlesNameButtonsUntilForgotten)
{
    MenuButton first;
    MenuButton second;
    TitleButtonHandles handles;
    // Zero stands for no button in both directions. Asking again for the same button gives the
    // same handle, so a handle can be compared like the button itself.
    const std::int32_t handle = handles.handleOf(&first);
    EXPECT_NE(handle, 0);
    EXPECT_EQ(handles.handleOf(&first), handle);
    EXPECT_NE(handles.handleOf(&second), handle);
    EXPECT_EQ(handles.buttonOf(handle), &first);
    EXPECT_EQ(handles.handleOf(nullptr), 0);
    EXPECT_EQ(handles.buttonOf(0), nullptr);
    // After forgetting, the old number finds nothing, even though the button still exists.
    handles.forget(&first);
    EXPECT_EQ(handles.buttonOf(handle), nullptr);
    // A handle is never given again, so a stale record names nothing.
    EXPECT_NE(handles.handleOf(&first), handle);
}

TEST(CanvasModel, TrackerOfTheWholePageIsHiddenAndATextFrameStaysOnThePage)
{
    const CanvasHost host;
    CanvasModel model(host.folder(), nullptr);
    model.showTracker({10, 10, 60, 40});
    EXPECT_EQ(model.trackerRect(), (PageRect{10, 10, 60, 40}));
    // A frame around the whole canvas is stored as empty, the same state as no frame.
    model.showTracker(kCanvasRect);
    EXPECT_TRUE(model.trackerRect().isEmpty());
    // The text reaches 40 pixels past the right edge and 20 past the bottom. Its frame is cut at
    // 720 and 480 and not moved, while the record keeps its rectangle.
    MenuText& text = AddText(*model.project().guide, {700, 470, 760, 500});
    model.selectText(&text);
    model.showTracker(ItemRect(text));
    EXPECT_EQ(model.trackerRect(), (PageRect{700, 470, 720, 480}));
    // Hiding returns the frame that was shown until then, before it is emptied.
    EXPECT_EQ(model.hideTracker(), (PageRect{700, 470, 720, 480}));
    EXPECT_TRUE(model.trackerRect().isEmpty());
}

TEST(CanvasModel, EndOfEditingLeavesNoSelection)
{
    const CanvasHost host;
    CanvasModel model(host.folder(), nullptr);
    GuidePage& guide = *model.project().guide;
    MenuText& text = AddText(guide, {10, 10, 60, 40});
    // Group selection, single selection, frame and hit code are all set beforehand, so each check
    // below proves that endSelection cleared something. The list's counter must go back to 0 along
    // with its entries.
    model.selectionList().toggle(&guide.btnplay);
    model.selectionList().toggle(&text);
    model.selectOperatedButton(&guide.btnintotitle);
    model.showTracker(ItemRect(guide.btnintotitle));
    model.setHitCode(HitMove);
    model.endSelection();
    EXPECT_EQ(model.selectedOperatedButton(), nullptr);
    EXPECT_TRUE(model.selectionList().empty());
    EXPECT_EQ(model.selectionList().counter(), 0);
    EXPECT_TRUE(model.trackerRect().isEmpty());
    EXPECT_EQ(model.hitCode(), HitNone);
}
