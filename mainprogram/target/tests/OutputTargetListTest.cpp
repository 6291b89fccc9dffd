#include "mainprogram/target/OutputTargetList.h"

#include "common/EncodingRecord.h"
#include "mainprogram/run/RunOutputFiles.h"
#include "mainprogram/target/TargetPathCheck.h"
#include "tests/support/HomeOverride.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Answers the dialogs in turn; nullopt is a cancel.
struct Answers : TargetPathChooser {
    std::optional<std::string> chooseFolder() override { return next("folder"); }
    std::optional<std::string> chooseImageFile() override { return next("image"); }
    std::optional<std::string> next(const char* dialog)
    {
        asked += dialog;
        asked += ' ';
        if (answers.empty())
            return std::nullopt;
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<std::optional<std::string>> answers;
    std::string asked;
};

struct Choice {
    int index;
    std::optional<std::string> answer; // of the dialog the choice opens, if any
    int selected;
    OutputMode mode;
    std::optional<std::string> path;
    int32_t writer;
};

void Walk(OutputTargetList& list, const std::vector<Choice>& choices)
{
    for (std::size_t step = 0; step < choices.size(); ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const Choice& choice = choices[step];
        Answers answers;
        answers.answers.push_back(choice.answer);
        list.choose(choice.index, answers);
        EXPECT_EQ(list.selected(), choice.selected);
        EXPECT_EQ(list.outputMode(), choice.mode);
        EXPECT_EQ(list.selectedPath(), choice.path);
        EXPECT_EQ(list.writerIndex(), choice.writer);
    }
}

TEST(OutputTargetListTest, DvdTargetModeFollowsTheSelectedItem)
{
    OutputTargetList list;
    list.refill(VideoType::DvdVideo, "Save to folder", "Save as ISO", {"Writer A", "Writer B"}, "");
    ASSERT_EQ(list.items().size(), 4u);
    EXPECT_EQ(list.outputMode(), OutputToFolder);
    EXPECT_EQ(list.selectedPath(), std::nullopt) << "the fixed entry names no folder: Start asks for a target";
    Walk(list,
         {
             {0, "/films", 4, OutputToFolder, "/films", -1},
             {1, "/films/a.iso", 5, OutputToImage, "/films/a.iso", -1},
             // A cancelled image dialog keeps the image, and its mode.
             {1, std::nullopt, 5, OutputToImage, "/films/a.iso", -1},
             {3, {}, 3, OutputToDisc, std::nullopt, 1},
             // A cancel over a writer keeps the writer and its mode.
             {0, std::nullopt, 3, OutputToDisc, std::nullopt, 1},
             {4, {}, 4, OutputToFolder, "/films", -1},
             // A path already listed selects the previous item; folders compare exactly.
             {1, "/films", 4, OutputToFolder, "/films", -1},
             {0, "/Films", 6, OutputToFolder, "/Films", -1},
             {5, {}, 5, OutputToImage, "/films/a.iso", -1},
         });
}

TEST(OutputTargetListTest, MpegTargetsBrowseForAFolderWhateverIsChosen)
{
    OutputTargetList list;
    list.refill(VideoType::Mpeg2File, "Save to folder", "Save as ISO", {"Writer A"}, "");
    ASSERT_EQ(list.items().size(), 1u) << "no image entry and no writers";
    Answers answers;
    answers.answers = {"/out", std::nullopt, "/other"};
    list.choose(0, answers);
    list.choose(1, answers);
    EXPECT_EQ(list.selectedPath(), "/out");
    list.choose(1, answers);
    EXPECT_EQ(answers.asked, "folder folder folder ");
    EXPECT_EQ(list.selected(), 2);
    EXPECT_EQ(list.outputMode(), OutputToFolder);
    EXPECT_EQ(list.items().size(), 3u);
}

} // namespace

namespace {

// A language change gives the fixed entries new texts; what the user chose stays chosen.
TEST(OutputTargetListTest, NewTextsKeepTheChosenItemsAndTheSelection)
{
    const struct {
        int select; // -1: keep the folder chosen last
        int selected;
        OutputMode mode;
        std::optional<std::string> path;
        int32_t writer;
    } rows[] = {
        {-1, 6, OutputToFolder, "/out/two", -1},
        {3, 3, OutputToDisc, std::nullopt, 1},
        {5, 5, OutputToImage, "/out/disc.iso", -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.select);
        OutputTargetList list;
        list.refill(VideoType::DvdVideo, "Save to folder", "Save as ISO", {"Writer A", "Writer B"}, "");
        Walk(list,
             {{0, "/out/one", 4, OutputToFolder, "/out/one", -1},
              {1, "/out/disc.iso", 5, OutputToImage, "/out/disc.iso", -1},
              {0, "/out/two", 6, OutputToFolder, "/out/two", -1}});
        if (row.select >= 0) {
            Answers none;
            list.choose(row.select, none);
        }
        list.retitle("In Ordner speichern", "Als ISO speichern", {"Writer A", "Writer B"});
        ASSERT_EQ(list.items().size(), 7u);
        EXPECT_EQ(list.items()[0].text, "In Ordner speichern");
        EXPECT_EQ(list.items()[1].text, "Als ISO speichern");
        EXPECT_EQ(list.items()[4].text, "/out/one");
        EXPECT_EQ(list.items()[5].text, "/out/disc.iso");
        EXPECT_EQ(list.items()[6].text, "/out/two");
        EXPECT_EQ(list.selected(), row.selected);
        EXPECT_EQ(list.outputMode(), row.mode);
        EXPECT_EQ(list.selectedPath(), row.path);
        EXPECT_EQ(list.writerIndex(), row.writer);
        // Chosen again, a remembered image still asks nothing and gives its own mode.
        Answers none;
        list.choose(5, none);
        EXPECT_EQ(none.asked, "");
        EXPECT_EQ(list.outputMode(), OutputToImage);
    }

    // The folder entry of a fresh list, and a writer that is gone.
    OutputTargetList list;
    list.refill(VideoType::DvdVideo, "Save to folder", "Save as ISO", {"Writer A", "Writer B"}, "");
    list.retitle("In Ordner speichern", "Als ISO speichern", {"Writer A", "Writer B"});
    EXPECT_EQ(list.selected(), 0);
    Answers none;
    list.choose(3, none);
    list.retitle("Save to folder", "Save as ISO", {"Writer A"});
    EXPECT_EQ(list.selected(), 0);
    EXPECT_EQ(list.outputMode(), OutputToFolder);
}

} // namespace

namespace {

TEST(OutputTargetListTest, OfferedFolderIsSelectedAndChosenAgainAsksForAnother)
{
    for (const int32_t videoType : {VideoType::DvdVideo, VideoType::Mpeg2File}) {
        SCOPED_TRACE(videoType);
        OutputTargetList list;
        list.refill(videoType, "Save to folder", "Save as ISO", {"Writer A"}, "/program/output/");
        const int offered = videoType == VideoType::DvdVideo ? 3 : 1;
        ASSERT_EQ(list.items().size(), offered + 1u);
        EXPECT_EQ(list.selected(), offered);
        EXPECT_EQ(list.outputMode(), OutputToFolder);
        EXPECT_EQ(list.selectedPath(), "/program/output/") << "Start has a folder at once";
        Walk(list,
             {
                 // Chosen again: the folder dialog, whose cancel keeps the offered folder.
                 {offered, std::nullopt, offered, OutputToFolder, "/program/output/", -1},
                 {offered, "/films", offered + 1, OutputToFolder, "/films", -1},
             });
    }
    // A remembered folder that is not the selected one is taken without a dialog.
    OutputTargetList list;
    list.refill(VideoType::DvdVideo, "Save to folder", "Save as ISO", {}, "/program/output/");
    Walk(list, {{0, "/films", 3, OutputToFolder, "/films", -1}, {2, {}, 2, OutputToFolder, "/program/output/", -1}});
}

TEST(OutputTargetListTest, TypedPathsSelectTheirListedItemOrANewOne)
{
    OutputTargetList list;
    list.refill(VideoType::DvdVideo, "Save to folder", "Save as ISO", {"Writer A"}, "/program/output/");
    list.enter(OutputTargetList::Kind::ChosenImage, "/films/a.iso");
    EXPECT_EQ(list.selected(), 4);
    EXPECT_EQ(list.outputMode(), OutputToImage);
    list.enter(OutputTargetList::Kind::ChosenFolder, "/program/output/");
    EXPECT_EQ(list.selected(), 3) << "the listed folder, not a second item";
    list.enter(OutputTargetList::Kind::ChosenFolder, "/films/new");
    EXPECT_EQ(list.selected(), 5);
    EXPECT_EQ(list.selectedPath(), "/films/new");
    EXPECT_EQ(list.items().size(), 6u);
}

// Another target family fills the list anew: the selected folder or image file stays the
// output. An image becomes its folder where images are no target, and a folder that stands
// for an image becomes the image again where they are; a writer gives the offered folder.
TEST(OutputTargetListTest, ANewTargetKeepsTheOutputWhereTheUserPointed)
{
    using K = OutputTargetList::Kind;
    const struct {
        int32_t from;
        K kind; // typed under from; Writer: the first writer chosen
        std::string typed;
        std::string image; // what a typed folder stands for
        int32_t to;
        OutputMode mode;
        std::optional<std::string> path;
        int32_t back; // a target again; its mode and path
        OutputMode backMode;
        std::optional<std::string> backPath;
    } rows[] = {
        {VideoType::DvdVideo, K::ChosenImage, "/out/film.iso", "", VideoType::Mpeg2File, OutputToFolder, "/out",
         VideoType::DvdVideo, OutputToImage, "/out/film.iso"},
        {VideoType::Mpeg2File, K::ChosenFolder, "/out", "/out/film.iso", VideoType::DvdVideo, OutputToImage,
         "/out/film.iso", VideoType::VcdFile, OutputToFolder, "/out"},
        {VideoType::DvdVideo, K::ChosenFolder, "/out/films", "", VideoType::Mpeg1File, OutputToFolder, "/out/films",
         VideoType::XvidAvi, OutputToFolder, "/out/films"},
        {VideoType::VcdFile, K::ChosenFolder, "/out", "", VideoType::DvdVideo, OutputToFolder, "/out",
         VideoType::SvcdFile, OutputToFolder, "/out"},
        {VideoType::DvdVideo, K::Writer, "", "", VideoType::Mpeg2File, OutputToFolder, "/program/output/",
         VideoType::DvdVideo, OutputToFolder, "/program/output/"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed + " " + row.image);
        OutputTargetList list;
        list.refill(row.from, "Save to folder", "Save as ISO", {"Writer A"}, "/program/output/");
        if (row.kind == K::Writer) {
            Answers none;
            list.choose(2, none);
            ASSERT_EQ(list.outputMode(), OutputToDisc);
        } else {
            list.enter(row.kind, row.typed, row.image);
        }
        list.refill(row.to, "Save to folder", "Save as ISO", {"Writer A"}, "/program/output/");
        EXPECT_EQ(list.outputMode(), row.mode);
        EXPECT_EQ(list.selectedPath(), row.path);
        list.refill(row.back, "Save to folder", "Save as ISO", {"Writer A"}, "/program/output/");
        EXPECT_EQ(list.outputMode(), row.backMode);
        EXPECT_EQ(list.selectedPath(), row.backPath);
    }

    // A folder typed again without the image says what it stands for now.
    OutputTargetList list;
    list.refill(VideoType::Mpeg2File, "Save to folder", "Save as ISO", {}, "");
    list.enter(K::ChosenFolder, "/out", "/out/film.iso");
    list.enter(K::ChosenFolder, "/out");
    list.refill(VideoType::DvdVideo, "Save to folder", "Save as ISO", {}, "");
    EXPECT_EQ(list.outputMode(), OutputToFolder);
    EXPECT_EQ(list.selectedPath(), "/out");
}

// An existing image file is asked about before Start replaces it, unless the save dialog
// asked already or the user agreed since; a run that starts takes the agreement.
TEST(OutputTargetListTest, ExistingImageIsToReplaceUntilTheUserAgrees)
{
    TemporaryFolder folder;
    const std::string existing = (folder / "old.iso").string();
    const std::string missing = (folder / "new.iso").string();
    WriteBytes(existing, "the user's image");
    // What Start asks about: the image the list names, once its look finds it there.
    const auto toReplace = [](const OutputTargetList& list) -> std::optional<std::string> {
        const std::optional<std::string> image = list.imageToAskAbout();
        return image && OutputTargetList::ImageThere(*image) ? image : std::nullopt;
    };
    OutputTargetList list;
    list.refill(VideoType::DvdVideo, "Save to folder", "Save as ISO", {}, folder.folder());
    EXPECT_EQ(toReplace(list), std::nullopt) << "a folder";

    list.enter(OutputTargetList::Kind::ChosenImage, existing);
    EXPECT_EQ(toReplace(list), existing) << "typed";
    list.setReplaceAgreed(true);
    EXPECT_EQ(toReplace(list), std::nullopt);
    list.setReplaceAgreed(false);
    EXPECT_EQ(toReplace(list), existing) << "the next Start asks again";

    list.enter(OutputTargetList::Kind::ChosenImage, missing);
    EXPECT_EQ(toReplace(list), std::nullopt) << "nothing to replace";
    WriteBytes(missing, "an earlier run's image");
    EXPECT_EQ(toReplace(list), missing);
    const std::string folderNamedAsImage = (folder / "folder.iso").string();
    std::filesystem::create_directory(folderNamedAsImage);
    list.enter(OutputTargetList::Kind::ChosenImage, folderNamedAsImage);
    EXPECT_EQ(toReplace(list), std::nullopt) << "a folder is no image to replace";

    OutputTargetList dialog;
    dialog.refill(VideoType::DvdVideo, "Save to folder", "Save as ISO", {}, folder.folder());
    Answers answers;
    answers.answers = {existing};
    dialog.choose(1, answers);
    EXPECT_EQ(dialog.selectedPath(), existing);
    EXPECT_EQ(toReplace(dialog), std::nullopt) << "the save dialog asked";
    dialog.setReplaceAgreed(false);
    EXPECT_EQ(toReplace(dialog), existing);
}

struct PathCase {
    std::string path;
    bool imageAllowed;
    TargetPathVerdict verdict;
    std::string taken; // the path as judged
    std::string messageKey;
    std::vector<std::string> messageArgs;
};

void ExpectJudged(const PathCase& row)
{
    SCOPED_TRACE(row.path);
    const TargetPathCheck check = CheckTargetPath(row.path, row.imageAllowed);
    EXPECT_EQ(check.verdict, row.verdict);
    EXPECT_EQ(check.path, row.taken);
    EXPECT_EQ(check.messageKey(), row.messageKey);
    EXPECT_EQ(check.messageArgs(), row.messageArgs);
}

TEST(CheckTargetPath, TakesFoldersThatAreOrCanBeMadeAndImagesInExistingFoldersMakingNothing)
{
    TemporaryFolder folder;
    TemporaryFolder home;
    const HomeOverride at(home.path().string());
    WriteBytes(folder / "file", "");
    std::filesystem::create_directory(folder / "films.iso");
    const std::string base = folder.folder();
    const std::string homeFolder = home.path().string();
    using V = TargetPathVerdict;
    const PathCase rows[] = {
        {base, true, V::Folder, base, "", {}},
        {base + "new/deeper", true, V::Folder, base + "new/deeper", "", {}},
        {base + "disc.ISO", true, V::Image, base + "disc.ISO", "", {}},
        {base + "missing/disc.iso",
         true,
         V::ImageFolderMissing,
         base + "missing/disc.iso",
         "imagefoldermissing",
         {base + "missing/disc.iso"}},
        {base + "new", true, V::Folder, base + "new", "", {}},
        // Without images, an .iso folder is a folder; with them, that folder is no image.
        {base + "films.iso", false, V::Folder, base + "films.iso", "", {}},
        {base + "films.iso", true, V::ImageIsFolder, base + "films.iso", "imageisfolder", {base + "films.iso"}},
        {base + "file", true, V::FolderNotMade, base + "file", "targetnotmade", {base + "file", "Not a directory"}},
        {base + "file/below",
         true,
         V::FolderNotMade,
         base + "file/below",
         "targetnotmade",
         {base + "file/below", "Not a directory"}},
        {"relative/folder", true, V::NotFullPath, "relative/folder", "targetnotfullpath", {"relative/folder"}},
        {"disc.iso", true, V::NotFullPath, "disc.iso", "targetnotfullpath", {"disc.iso"}},
        // The home folder as a person types it.
        {"~/films", true, V::Folder, homeFolder + "/films", "", {}},
        {"~/disc.iso", true, V::Image, homeFolder + "/disc.iso", "", {}},
        {"~films", true, V::NotFullPath, "~films", "targetnotfullpath", {"~films"}},
        // ".." is taken by name before anything is made: no "skipped" on the way.
        {base + "made/skipped/../kept", true, V::Folder, base + "made/kept", "", {}},
        {base + "gone/../disc.iso", true, V::Image, base + "disc.iso", "", {}},
    };
    for (const PathCase& row : rows)
        ExpectJudged(row);
    // Judged only: Start makes the folders, so a typo taken with Return leaves nothing behind.
    for (const char* name : {"made", "gone", "new", "missing", "disc.ISO", "disc.iso"})
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    EXPECT_FALSE(std::filesystem::exists(home / "films"));
    EXPECT_FALSE(std::filesystem::exists("relative"));
    EXPECT_FALSE(std::filesystem::exists("~"));
}

// An image file named where images are no target (the MPEG and VCD files): its folder takes
// the output, judged as a folder, and the image's name is kept for a target that makes images.
TEST(CheckTargetPath, ImageWithoutImagesIsItsFolder)
{
    TemporaryFolder folder;
    WriteBytes(folder / "file", "");
    const std::string base = folder.folder();
    const struct {
        std::string typed;
        TargetPathVerdict verdict;
        std::string taken;
        std::string image;
    } rows[] = {
        {base + "film.iso", TargetPathVerdict::Folder, folder.path().string(), base + "film.iso"},
        {base + "new/film.ISO", TargetPathVerdict::Folder, base + "new", base + "new/film.ISO"},
        {base + "file/film.iso", TargetPathVerdict::FolderNotMade, base + "file", base + "file/film.iso"},
        {"film.iso", TargetPathVerdict::NotFullPath, "film.iso", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        const TargetPathCheck check = CheckTargetPath(row.typed, false);
        EXPECT_EQ(check.verdict, row.verdict);
        EXPECT_EQ(check.path, row.taken);
        EXPECT_EQ(check.imageInFolder, row.image);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "film.iso"));
    EXPECT_FALSE(std::filesystem::exists(folder / "new"));
}

// Two lines pasted, as from a note, with a line break or a line or paragraph separator between,
// or any other control character: refused by every check before anything is made, in words
// that need not show the broken text.
TEST(CheckTargetPath, PathWithALineBreakOrAnotherControlCharacterIsRefused)
{
    TemporaryFolder folder;
    const std::string base = folder.folder();
    const std::string paths[] = {
        base + "one\n" + base + "two",
        base + "one\r\n" + base + "two.iso",
        base + "tab\there",
        base + "delete\x7f",
        base + "next line\xc2\x85", // U+0085
        base + "one\xe2\x80\xa8" + base + "two", // U+2028
        base + "one\xe2\x80\xa9" + base + "two.iso", // U+2029
        "relative\nlines",
        // Format characters that turn the path around or hide in it.
        base + "AB\u202Egpj.exe",
        base + "films\u2067.iso",
        base + "zero\u200Bwidth",
        base + "\uFEFFbom",
        base + "mark\u200F/inside",
    };
    using Check = TargetPathCheck (*)(const std::string&);
    const Check checks[] = {JudgeFolderPath,
                            [](const std::string& path) {
                                RunOutputFiles made;
                                return CheckFolderPath(path, made);
                            },
                            CheckImagePath, [](const std::string& path) { return CheckTargetPath(path, true); },
                            [](const std::string& path) { return CheckTargetPath(path, false); }};
    for (const std::string& path : paths) {
        for (const Check check : checks) {
            SCOPED_TRACE(path);
            const TargetPathCheck judged = check(path);
            EXPECT_EQ(judged.verdict, TargetPathVerdict::ControlCharacter);
            EXPECT_EQ(judged.messageKey(), "targetcontrolcharacter");
            EXPECT_EQ(judged.messageArgs(), std::vector<std::string>());
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    // A letter whose second byte a C1 control's second byte could be ("\xc4\x80") is a letter,
    // and the joiner a Persian word is written with is part of it.
    EXPECT_EQ(JudgeFolderPath(base + "\xc4\x80").verdict, TargetPathVerdict::Folder);
    EXPECT_EQ(JudgeFolderPath(base + "\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645").verdict,
              TargetPathVerdict::Folder);
}

// A folder whose name shows no character (a joiner, a Hangul filler, a mark alone) looks
// nameless in every list: refused wherever it stands in the path, before anything is made;
// and a joiner that leans on the end of a folder's name is refused like any invisible character.
TEST(CheckTargetPath, FolderWhoseNameShowsNoCharacterIsRefused)
{
    TemporaryFolder folder;
    const std::string base = folder.folder();
    RunOutputFiles made;
    for (const char* name : {"\u200C", "\u3164", "\u034F", "\u200C\u200D"}) {
        for (const std::string& path : {base + name, base + name + "/films", base + name + "/disc.iso"}) {
            SCOPED_TRACE(path);
            for (const TargetPathCheck& judged : {JudgeFolderPath(path), CheckFolderPath(path, made),
                                                  CheckTargetPath(path, true), CheckTargetPath(path, false)}) {
                EXPECT_EQ(judged.verdict, TargetPathVerdict::InvisibleName);
                EXPECT_EQ(judged.messageKey(), "targetinvisiblename");
                EXPECT_EQ(judged.messageArgs(), std::vector<std::string>{path});
            }
        }
    }
    EXPECT_EQ(JudgeFolderPath(base + "Film\u200C/2026").verdict, TargetPathVerdict::ControlCharacter);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// Start's check makes what is missing, the folders above included.
TEST(CheckFolderPath, MakesTheMissingFolderAndSaysSo)
{
    TemporaryFolder folder;
    const std::string deeper = folder.folder() + "new/deeper";
    RunOutputFiles files;
    const TargetPathCheck made = CheckFolderPath(deeper, files);
    EXPECT_EQ(made.verdict, TargetPathVerdict::Folder);
    EXPECT_TRUE(made.folderMade);
    EXPECT_TRUE(std::filesystem::is_directory(deeper));
    RunOutputFiles later;
    const TargetPathCheck again = CheckFolderPath(deeper, later);
    EXPECT_EQ(again.verdict, TargetPathVerdict::Folder);
    EXPECT_FALSE(again.folderMade);
    // Only the check that made them takes them away, each only while it is empty.
    later.removeEmptyFolders();
    EXPECT_TRUE(std::filesystem::is_directory(deeper));
    WriteBytes(folder / "new" / "notes.txt", "the user's notes");
    files.removeEmptyFolders();
    EXPECT_FALSE(std::filesystem::exists(deeper));
    EXPECT_EQ(ReadBytes(folder / "new" / "notes.txt"), "the user's notes");
}

TEST(CheckTargetPath, FolderTheSystemCannotLookAtIsRefusedWithTheSystemsWords)
{
    TemporaryFolder folder;
    const std::string base = folder.folder();
    std::filesystem::create_directory_symlink(folder / "loop", folder / "loop");
    const std::string longName = base + std::string(256, 'n') + "/films";
    using V = TargetPathVerdict;
    const PathCase rows[] = {
        {longName, true, V::FolderNotMade, longName, "targetnotmade", {longName, "File name too long"}},
        {base + "loop/films",
         true,
         V::FolderNotMade,
         base + "loop/films",
         "targetnotmade",
         {base + "loop/films", "Too many levels of symbolic links"}},
    };
    for (const PathCase& row : rows)
        ExpectJudged(row);
}

// A folder the person may not enter; root enters every folder, so root asks as "nobody".
TEST(CheckTargetPath, FolderThePersonMayNotEnterIsRefusedWithTheSystemsWords)
{
    TemporaryFolder folder;
    const std::filesystem::path locked = folder / "locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    const std::string films = (locked / "films").string();
    const PathCase row{
        films, true, TargetPathVerdict::FolderNotMade, films, "targetnotmade", {films, "Permission denied"}};
    if (geteuid() != 0) {
        ExpectJudged(row);
        return;
    }
    std::filesystem::permissions(folder.path(), std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        const TargetPathCheck check = CheckTargetPath(films, true);
        _exit(check.verdict == row.verdict && check.messageArgs() == row.messageArgs ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not become nobody; 1: judged otherwise";
    EXPECT_FALSE(std::filesystem::exists(locked / "films"));
}

TEST(CheckTargetPath, FolderOnAReadOnlyDiskIsRefusedWithTheSystemsWords)
{
    TemporaryFolder folder;
    const SmallDisk disk(folder / "disk", 65536, SmallDisk::Access::ReadOnly);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const std::string readOnly = disk.path().string();
    using V = TargetPathVerdict;
    const PathCase rows[] = {
        {readOnly, true, V::NotWritable, readOnly, "targetnotwritable", {readOnly, "Read-only file system"}},
        {readOnly + "/films",
         true,
         V::FolderNotMade,
         readOnly + "/films",
         "targetnotmade",
         {readOnly + "/films", "Read-only file system"}},
        // An image is judged by its folder.
        {readOnly + "/disc.iso",
         true,
         V::NotWritable,
         readOnly + "/disc.iso",
         "targetnotwritable",
         {readOnly, "Read-only file system"}},
    };
    for (const PathCase& row : rows)
        ExpectJudged(row);
}

} // namespace
