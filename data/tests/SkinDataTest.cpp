/*
 * Checks the built program folder against the skin table, using the program's own loaders. The
 * picture tests walk SkinPictures and compare what loads with the size each place promises, while
 * the button test ties those sizes to the window layout. A further test reads the skin files as
 * XML and checks their elements and controls, and the last one covers loading and freeing a
 * resource library. The two tables below are written out by hand, so they do not simply repeat
 * what the skin table says.
 */
#include "controls/CSkinImage.h"
#include "controls/SkinGlobals.h"
#include "controls/SkinResourceLibrary.h"
#include "controls/helpers/ImageFile.h"
#include "data/skingen/SkinTable.h"
#include "platform/XmlFile.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/QtTestEnvironment.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// The initialiser runs before main, so the environment is registered by the time the tests start.
// GoogleTest owns the object and deletes it; the variable exists only to make the call happen.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QGuiApplication>);

namespace {

// Relative paths are appended to this directly, so it has to end with a separator.
const std::string kProgramFolder = BuildProgramFolder();

struct Resource {
    int id;
    // Bitmap by default, so {174} is enough for most entries and only JPEGs name their kind.
    SkinResourceKind kind = SkinResourceKind::Bitmap;
};

// The controls of the main window's skin table and the resources each takes.
const std::map<std::string, std::vector<Resource>> kMainWindowResources = {
    {"m_pBtnShowListBoxSortingModeMenu", {{174}, {177}, {178}}},
    {"m_pBtnShowListBoxSortingTypeMenu", {{179}}},
    {"m_pBtnShowListTypeMenu", {{183}}},
    {"m_pBtnClose", {{163}}},
    {"m_pBtnMin", {{172}}},
    {"m_pBtnOption", {{176}}},
    {"m_pBtnLanguage", {{171}}},
    {"m_pBtnSkin", {{184}}},
    {"m_pBtnHelp", {{170}}},
    {"m_pBtnAdd", {{160}}},
    {"m_pBtnDel", {{165}}},
    {"m_pBtnUp", {{191}}},
    {"m_pBtnDown", {{166}}},
    {"m_pBtnEditDVDMenu", {{167}}},
    {"m_pBtnSubTitle", {{188}}},
    {"m_pBtnCrop", {{164}}},
    {"m_pBtnStart", {{185, SkinResourceKind::Jpeg}, {187, SkinResourceKind::Jpeg}}},
    {"m_pBtnAdvSetting", {{161}}},
    {"m_pBtnMarkedStartFromEdit", {{189}}},
    {"m_pBtnMarkedStartFromSliderCurPos", {{190}}},
    {"m_pBtnMarkedEndFromEdit", {{189}}},
    {"m_pBtnMarkedEndFromSliderCurPos", {{190}}},
    {"m_pBtnMarkedDuration", {{189}}},
    {"m_pBtnEnterTiming", {{169}}},
    {"m_pBtnStop", {{186}}},
    {"m_pBtnPrev", {{182}}},
    {"m_pBtnPlay", {{181}, {180}}},
    {"m_pBtnNext", {{173}}},
    {"m_pBtnVoice", {{192}, {175}}},
    {"m_pBtnCapture", {{168}}},
    {"m_pVoiceSlider", {{197}, {198}}},
    {"m_pTargetFolderCombo", {{200}, {199}}},
    {"m_pTargetFormatCombo", {{200}, {199}}},
    {"m_pTargetDriverDiskSizeCombo", {{200}, {199}}},
    {"m_pListSource", {{201}, {202}, {203}, {204}, {205}, {207}, {206}, {208}, {212}, {211}, {210}, {209}}},
    {"m_MeterCtrl", {{196}}},
    {"m_pRangeSlider", {}},
    {"m_pEditPlayedTime", {{194}}},
    {"m_pEditTotalTime", {{194}}},
    {"m_pEditStart", {}},
    {"m_pEditEnd", {}},
    {"m_pEditDuration", {}},
    {"m_pPlayWnd", {}},
    {"m_pShowMenuConvProgress", {{224}, {226}, {225}}},
};

// Button strips whose size the windows place, outside the main window's layout.
struct PlacedStrip {
    const char* what; // a resource id as text, or a file
    // The size of one state, not of the whole strip.
    QSize size;
};
const PlacedStrip kPlacedStrips[] = {
    {"221", {65, 19}},
    {"214", {65, 19}},
    {"223", {65, 19}},
    {"220", {65, 19}},
    {"215", {16, 16}},
    {"222", {81, 19}},
    {"218", {81, 19}},
    {"skin/sub_dlg/longbtn.bmp", {130, 19}},
    {"skin/sub_dlg/dlg_close.bmp", {16, 16}},
    {"skin/profile_dlg/ok.bmp", {65, 19}},
    {"skin/profile_dlg/cancel.bmp", {65, 19}},
    {"skin/profile_dlg/btn-fontoptions.bmp", {81, 19}},
    {"skin/profile_dlg/btn-fontcolor.bmp", {81, 19}},
    {"skin/profile_dlg/btn-addsub1.bmp", {18, 19}},
    {"skin/menu_dlg/ok.bmp", {65, 19}},
    {"skin/menu_dlg/close.bmp", {16, 16}},
    {"skin/menu_dlg/addnewpage.bmp", {62, 29}},
    {"skin/menu_dlg/preview.bmp", {40, 40}},
    {"skin/menu_dlg/align/left.bmp", {32, 19}},
    {"skin/menu_dlg/align/hspace.bmp", {21, 19}},
    {"skin/menu_dlg/imgbtn-add.bmp", {47, 42}},
    {"skin/menu_dlg/enter01.bmp", {32, 19}},
    {"skin/main_dlg/radio/main/radio_check.bmp", {14, 14}},
    {"skin/main_dlg/spin/up.bmp", {17, 9}},
};

// Gives resources and files one name space for kPlacedStrips: "221" for a resource, the path for a
// file. The kind is left out, so a bitmap and a JPEG with the same id would share a name.
std::string PictureName(const SkinPicture& picture)
{
    return picture.isResource() ? std::to_string(picture.id) : picture.file;
}

const SkinPicture* FindPicture(const std::string& what)
{
    for (const SkinPicture& picture : SkinPictures()) {
        if (PictureName(picture) == what)
            return &picture;
    }
    return nullptr;
}

// Unlike FindPicture this compares the kind too, so the Start face is found as JPEG 185 only.
// Gives null if the table has no such picture.
const SkinPicture* FindResource(const Resource& resource)
{
    for (const SkinPicture& picture : SkinPictures()) {
        if (picture.isResource() && picture.id == resource.id && picture.kind == resource.kind)
            return &picture;
    }
    return nullptr;
}

// For file pictures only: a resource has no path to append.
QSize LoadedFileSize(const SkinPicture& picture)
{
    const std::string path = kProgramFolder + picture.file;
    return LoadImageFile(QString::fromStdString(path), picture.bound()).size();
}

} // namespace

TEST(SkinData, EveryResourceOfEverySkinLoadsAtItsSize)
{
    for (const SkinPalette& palette : SkinPalettes()) {
        SCOPED_TRACE(palette.resourceFile);
        SkinResourceLibrary library;
        // Nothing below can work without the library, so a failure ends the test here. The checks
        // on single pictures go on after a failure, and one run names each picture that is wrong.
        ASSERT_TRUE(library.load(kProgramFolder + palette.resourceFile));
        for (const SkinPicture& picture : SkinPictures()) {
            if (!picture.isResource())
                continue;
            CSkinImage image;
            EXPECT_TRUE(image.LoadFromResource(&library, picture.id, picture.kind)) << picture.id;
            EXPECT_EQ(QSize(image.width(), image.height()), picture.pictureSize()) << picture.id;
        }
        // An id the table does not hold must be reported as a failure to load.
        CSkinImage missing;
        EXPECT_FALSE(missing.LoadFromBitmapResource(&library, 999));
    }
}

// The generator draws every picture the readers have a place for, and each at its place.
TEST(SkinData, EveryPlaceOfASkinPictureIsDrawn)
{
    // PlaceOf already guarantees that each picture has a place. With each place named once, equal
    // counts give the other direction: no place is left without a picture.
    EXPECT_EQ(SkinPictures().size(), SkinPicturePlaces().size());
}

TEST(SkinData, EveryFileOfTheSkinFoldersLoadsAtItsSize)
{
    for (const SkinPicture& picture : SkinPictures()) {
        if (!picture.isResource()) {
            EXPECT_EQ(LoadedFileSize(picture), picture.pictureSize()) << picture.file;
        }
    }
    // The loop finds this file through the table; here its path is spelled out, so renaming it in
    // the tables and on disk alike still fails.
    EXPECT_TRUE(std::filesystem::is_regular_file(kProgramFolder + "skin/default_small.bmp"));
}

TEST(SkinData, ButtonStripsAreFourColumnsOfThePlacedSize)
{
    for (const PlacedStrip& strip : kPlacedStrips) {
        const SkinPicture* picture = FindPicture(strip.what);
        // Stops the test before the pointer is used.
        ASSERT_NE(picture, nullptr) << strip.what;
        EXPECT_EQ(picture->columns, 4) << strip.what;
        EXPECT_EQ(picture->size, strip.size) << strip.what;
    }
    // The OK strip as drawn: four 65 x 19 states side by side.
    SkinResourceLibrary library;
    ASSERT_TRUE(library.load(kProgramFolder + "skin/QvRes.rcc"));
    EXPECT_EQ(library.bitmap(221).size(), QSize(260, 19));

    // Main window buttons: every image of a button fills the button's place in the layout.
    std::map<std::string, QRect> layout;
    for (const SkinPlace& place : MainWindowLayout())
        layout[place.name] = place.rect;
    // Each resource a control takes must be in the table, even where its size is not compared.
    // Controls with an empty list pass through; they are in the map for the check of the skin
    // files.
    for (const auto& [name, resources] : kMainWindowResources) {
        for (const Resource& resource : resources) {
            const SkinPicture* picture = FindResource(resource);
            ASSERT_NE(picture, nullptr) << name << " " << resource.id;
            // Only buttons and the volume slider are compared with their place; lists, combos,
            // edits, the meter and the progress bar are not. A picture used by several buttons
            // forces one size on them: 189 serves three buttons, each 34 x 18.
            if (name.starts_with("m_pBtn") || name == "m_pVoiceSlider") {
                EXPECT_EQ(picture->size, layout[name].size()) << name << " " << resource.id;
            }
        }
    }
    EXPECT_EQ(FindResource({195, SkinResourceKind::Jpeg})->size, kMainWindowSize);
}

TEST(SkinData, SkinFilesFollowTheSkinFileRules)
{
    // Collects the library paths in lower case; two skins with the same library would collapse
    // into one entry and fail the count at the end.
    std::set<std::string> libraries;
    for (const SkinPalette& palette : SkinPalettes()) {
        SCOPED_TRACE(palette.skinFile);
        TiXmlDocument document;
        ASSERT_TRUE(LoadXmlFile(kProgramFolder + palette.skinFile, document));
        const TiXmlElement* root = document.RootElement();
        ASSERT_NE(root, nullptr);
        for (const char* colour : {"subdlgbkcolor", "subdlgedgecolor", "textcolor"}) {
            // Stays -1 if the attribute is missing or no number, which the range check then
            // reports as well.
            int value = -1;
            EXPECT_EQ(root->QueryIntAttribute(colour, &value), TIXML_SUCCESS) << colour;
            EXPECT_GE(value, 0) << colour;
            EXPECT_LE(value, 0xFFFFFF) << colour;
        }
        // The order of the elements is part of the format: the display name comes first and
        // skindllpath directly after it.
        const TiXmlElement* name = root->FirstChildElement();
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(ElementText(name), palette.displayName);
        const TiXmlElement* library = NextElement(name);
        ASSERT_NE(library, nullptr);
        EXPECT_STREQ(library->Value(), "skindllpath");
        const std::string libraryPath = ElementText(library);
        EXPECT_TRUE(std::filesystem::is_regular_file(kProgramFolder + libraryPath)) << libraryPath;
        libraries.insert(QString::fromStdString(libraryPath).toLower().toStdString());

        // maindlg follows skindllpath and places every control of the table.
        const TiXmlElement* layout = library;
        while (layout && !HasName(*layout, "maindlg"))
            layout = NextElement(layout);
        ASSERT_NE(layout, nullptr);
        std::set<std::string> placed;
        for (const TiXmlElement* control = layout->FirstChildElement(); control; control = NextElement(control)) {
            // A control unknown to the map is an error. Since names outside the map fail here, the
            // count after the loop shows whether one is missing; the set keeps a repeated control
            // from making up for it.
            EXPECT_TRUE(kMainWindowResources.count(control->Value())) << control->Value();
            for (const char* attribute : {"x", "y", "width", "height"}) {
                int value = -1;
                EXPECT_EQ(control->QueryIntAttribute(attribute, &value), TIXML_SUCCESS) << control->Value();
                EXPECT_GE(value, 0) << control->Value() << " " << attribute;
            }
            placed.insert(control->Value());
        }
        EXPECT_EQ(placed.size(), kMainWindowResources.size());
    }
    // The skin dialog tells skins apart by their resource file, compared without case.
    EXPECT_EQ(libraries.size(), SkinPalettes().size());
}

// Runs one library through load, free and two failed loads. The folder that relative paths start
// from is a global, so it is set for this test and put back at the end.
TEST(SkinResourceLibrary, RelativePathsStartAtTheProgramFolderAndFreeUnregisters)
{
    const std::string saved = g_programFolder;
    g_programFolder = kProgramFolder;
    SkinResourceLibrary library;
    EXPECT_TRUE(library.load("skin/QvRes.rcc"));
    EXPECT_FALSE(library.bitmap(215).isNull());
    // After this the library must report itself as not loaded, and a picture that was just
    // available must come back null.
    library.free();
    EXPECT_FALSE(library.isLoaded());
    EXPECT_TRUE(library.bitmap(215).isNull());
    // Two ways to fail: a file that does not exist, and one that exists but is no resource
    // library.
    EXPECT_FALSE(library.load("skin/missing.rcc"));
    EXPECT_FALSE(library.load(kProgramFolder + "skin/azure.xml"));
    // The checks above are all EXPECT, which do not leave the function, so a failed one still lets
    // the saved folder be restored for later tests.
    g_programFolder = saved;
}
