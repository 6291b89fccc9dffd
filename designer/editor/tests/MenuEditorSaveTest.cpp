/*
 * Checks that saving writes each file it can and returns the paths of those it could not, and that
 * the editor's texts are merged correctly from a language file. The save tests set up a
 * CanvasModel on a host folder, call SaveMenuEditorFiles and compare the returned paths, in saving
 * order, with what is on disk. Failures are forced by taking away write permission or by putting a
 * directory where a file belongs.
 */
#include "designer/editor/MenuEditorSave.h"
#include "designer/editor/MenuEditorTexts.h"

#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/tests/CanvasFixture.h"
#include "menuproject/MenuProjectReader.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;

// Registered during static initialisation, so the QApplication environment is in place before the
// first test. GoogleTest owns the object, which must not be deleted here.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

TEST(MenuEditorSave, WritesMenuAndRenderProjectAlikeAndTheLists)
{
    CanvasHost host;
    MenuTemplateState state;
    CanvasModel model(host.folder(), &state);
    EXPECT_TRUE(SaveMenuEditorFiles(model.project(), state, host.folder(), {}).empty());
    EXPECT_EQ(ReadBytes(MenuProjectPath(host.folder())), ReadBytes(MenuRenderProjectPath(host.folder())));
    // Without titles the list is still written, as an empty root element, while the chapter list
    // gets no file at all.
    EXPECT_EQ(ReadBytes(TitleListPath(host.folder())), "<title />\n");
    EXPECT_FALSE(fs::exists(ChapterListPath(host.folder())));
    MenuProject readBack;
    readBack.guide = std::make_unique<GuidePage>();
    MenuTemplateState readState;
    EXPECT_TRUE(LoadMenuProject(&readBack, MenuRenderProjectPath(host.folder()), host.folder(), readState));
}

TEST(MenuEditorSave, ReadOnlyDataFolderNamesEveryFileAndKeepsTheOldOnes)
{
    // Root isn't bound by the permission bits, so the saves would succeed and nothing would be
    // tested.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    CanvasHost host;
    MenuTemplateState state;
    CanvasModel model(host.folder(), &state);
    fs::create_directories(host.path("menu/data"));
    WriteBytes(MenuProjectPath(host.folder()), "old menu");
    WriteBytes(MenuRenderProjectPath(host.folder()), "old render");
    // This stops entries from being made or replaced in the folder, but the old files stay
    // writable themselves. A save that overwrote them in place would therefore succeed and fail
    // this test.
    fs::permissions(host.path("menu/data"), fs::perms::owner_write, fs::perm_options::remove);
    const std::vector<std::string> failed = SaveMenuEditorFiles(model.project(), state, host.folder(), {});
    // Write permission comes back before the checks, so that the folder can be emptied afterwards
    // whatever they find.
    fs::permissions(host.path("menu/data"), fs::perms::owner_write, fs::perm_options::add);
    const std::vector<std::string> expected = {MenuProjectPath(host.folder()), MenuRenderProjectPath(host.folder()),
                                               TitleListPath(host.folder()), BackgroundListPath(host.folder())};
    EXPECT_EQ(failed, expected);
    EXPECT_EQ(ReadBytes(MenuProjectPath(host.folder())), "old menu");
    EXPECT_EQ(ReadBytes(MenuRenderProjectPath(host.folder())), "old render");
}

TEST(MenuEditorTexts, LaterEnabledLanguageWinsAndEmptyDiffersFromAbsent)
{
    TemporaryFolder folder;
    const std::string path = folder.folder() + "lg.xml";
    // Languages are merged key by key. Title goes from Editor to Bearbeiter, browse stays as the
    // English text because Deutsch has none, and the disabled language adds nothing.
    WriteBytes(path,
               "<languages>"
               "<English enable=\"1\"><dlg_qvdvdmenueditor><title>Editor</title><browse>Browse</browse>"
               "<tooltiptext><alignleft>Left</alignleft><alignright /></tooltiptext></dlg_qvdvdmenueditor></English>"
               "<Other enable=\"0\"><dlg_qvdvdmenueditor><title>Unused</title></dlg_qvdvdmenueditor></Other>"
               "<Deutsch enable=\"1\"><dlg_qvdvdmenueditor><title>Bearbeiter</title><allfiles />"
               "<messagetips><rebuild>Neu?</rebuild></messagetips></dlg_qvdvdmenueditor></Deutsch>"
               "</languages>");
    const MenuEditorTexts texts = ReadMenuEditorTexts(path);
    EXPECT_TRUE(texts.read);
    EXPECT_EQ(*FindText(texts.keys, "title"), "Bearbeiter");
    EXPECT_EQ(*FindText(texts.keys, "browse"), "Browse");
    // An empty element among the main keys is found with an empty text, whereas music, which no
    // language has, gives null.
    ASSERT_NE(FindText(texts.keys, "allfiles"), nullptr);
    EXPECT_TRUE(FindText(texts.keys, "allfiles")->isEmpty());
    EXPECT_EQ(FindText(texts.keys, "music"), nullptr);
    EXPECT_EQ(*FindText(texts.tooltiptext, "alignleft"), "Left");
    // In the tooltips an empty element counts as absent, unlike allfiles above.
    EXPECT_EQ(FindText(texts.tooltiptext, "alignright"), nullptr);
    EXPECT_EQ(*FindText(texts.messagetips, "rebuild"), "Neu?");

    EXPECT_FALSE(ReadMenuEditorTexts(folder.folder() + "missing.xml").read);
    // Cut off inside a tag: a file that can't be parsed must report read as false, just like a
    // missing one.
    WriteBytes(path, "<languages><English");
    EXPECT_FALSE(ReadMenuEditorTexts(path).read);
}

TEST(MenuEditorSave, UnwritableFilesAreNamedAndLaterStepsStillRun)
{
    CanvasHost host;
    MenuTemplateState state;
    CanvasModel model(host.folder(), &state);
    // A directory with something in it can be neither opened for writing nor replaced by a file,
    // so these two saves fail even for root.
    for (const std::string& blocked : {MenuRenderProjectPath(host.folder()), TitleListPath(host.folder())})
        fs::create_directories(blocked + "/held");
    const std::vector<std::string> failed = SaveMenuEditorFiles(model.project(), state, host.folder(), {});
    const std::vector<std::string> expected = {MenuRenderProjectPath(host.folder()), TitleListPath(host.folder())};
    EXPECT_EQ(failed, expected);
    EXPECT_TRUE(fs::is_regular_file(MenuProjectPath(host.folder())));
    // The background list comes after both blocked files in the saving order, so its presence
    // shows that a failure doesn't end the save.
    EXPECT_TRUE(fs::is_regular_file(BackgroundListPath(host.folder())));
}

} // namespace
