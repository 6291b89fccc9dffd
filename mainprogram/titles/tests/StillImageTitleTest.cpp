// The still-image commands on a slideshow title, and the designer's dialog through a
// stand-in library, without a window.
#include "mainprogram/titles/StillImageTitle.h"
#include "common/JobFileNames.h"
#include "common/TitleJob.h"
#include "mainprogram/titles/FileDialogFilter.h"
#include "mainprogram/titles/ImageItemDialogCall.h"
#include "mainprogram/titles/SourceItem.h"
#include "mainprogram/titles/TitleIdGenerator.h"
#include "mainprogram/titles/TitleJobFile.h"
#include "platform/WideText.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// Registered while statics are initialised, so that it is in place before the tests run. gtest
// owns the object and deletes it.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QGuiApplication>);

namespace {

// The stand-in designer in place of the program folder's, whose file is a link to the
// build's own library: the link goes, the build's library stays.
void PutFakeDesigner(const fs::path& programFolder)
{
    // copy_file without options refuses an existing target, so the removal has to come first.
    fs::remove(programFolder / "QvPageDesigner.so");
    fs::copy_file(TestProgramFolder() + "QvFakeImageItemDesigner.so", programFolder / "QvPageDesigner.so");
}

// The bytes follow format, not the suffix, so b.gif below can hold a PNG. On a failed save the
// ASSERT leaves just this helper; the calling test goes on.
void WritePicture(const fs::path& path, const char* format)
{
    fs::create_directories(path.parent_path());
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(QString::fromStdString(path.string()), format)) << path;
}

bool IsJpeg(const std::string& path)
{
    const std::string bytes = ReadBytes(path);
    return bytes.size() > 2 && bytes.compare(0, 2, "\xFF\xD8") == 0;
}

// The media record and the first image name the same picture and thumbnail. Neither file is
// created.
std::unique_ptr<SourceItem> Slideshow(TitleIdGenerator& ids, const std::string& tempFolder)
{
    auto media = std::make_unique<MediaRecord>();
    media->isStillImage = 1;
    media->hasVideo = 1;
    WriteWideField(media->sourcePath, u"/pictures/first.png");
    WriteWideField(media->thumbnailPath, u"/tmp/first.png1.jpeg");
    return SourceItem::MakeStillImage(std::move(media), ids.Acquire(), tempFolder,
                                      {"/pictures/first.png", "/tmp/first.png1.jpeg"});
}

} // namespace

TEST(StillImageTitle, SameNamedPicturesFromTwoFoldersGetTwoThumbnails)
{
    const TemporaryFolder folder;
    const std::string temp = folder.folder() + "temp/";
    fs::create_directories(temp);
    WritePicture(folder / "one/a.jpg", "JPG");
    WritePicture(folder / "two/a.jpg", "JPG");
    WritePicture(folder / "two/b.gif", "PNG");
    WritePicture(folder / "two/C.PNG", "PNG");
    TitleIdGenerator ids;
    const std::unique_ptr<SourceItem> title = Slideshow(ids, temp);

    // Six paths go in and three are added. Two are refused: the name of over 300 characters, and
    // the one with the byte FF, which is not UTF-8. b.gif is neither: its suffix leaves it out
    // without a report, although its content is a PNG. C.PNG shows that a suffix in capitals is
    // accepted.
    const StillImageTitle::AddedImages added = StillImageTitle::AddImages(
        *title,
        {(folder / "one/a.jpg").string(), (folder / "two/a.jpg").string(), (folder / "two/b.gif").string(),
         (folder / "two/C.PNG").string(), "/pictures/" + std::string(300, 'x') + ".jpg", "/pictures/\xff.jpg"},
        temp);
    EXPECT_EQ(added.added, 3);
    EXPECT_EQ(added.refused.size(), 2u) << "too long, and not UTF-8";
    ASSERT_EQ(title->images.size(), 4u);
    EXPECT_EQ(title->images[1].sourcePath, (folder / "one/a.jpg").string());
    EXPECT_EQ(title->images[2].sourcePath, (folder / "two/a.jpg").string());
    EXPECT_EQ(title->images[3].sourcePath, (folder / "two/C.PNG").string());
    const std::string first = title->images[1].thumbnailPath;
    const std::string second = title->images[2].thumbnailPath;
    EXPECT_NE(first, second);
    // The names were settled in AddImages, so the two pictures called a.jpg had to be told apart
    // before this call. The files are made here, and the IsJpeg checks have to come after it.
    StillImageTitle::MakeThumbnails(added.thumbnailsToMake);
    // rfind with position 0 tests for a prefix. If the first name is a.jpg1.jpeg, the second must
    // be a.jpg1-2.jpeg: the five characters of .jpeg are cut off and -2 goes before them.
    EXPECT_EQ(first.rfind(temp + "a.jpg", 0), 0u) << first;
    EXPECT_EQ(first.substr(first.size() - 5), ".jpeg");
    EXPECT_EQ(second, first.substr(0, first.size() - 5) + "-2.jpeg");
    for (const std::string& thumbnail : {first, second, title->images[3].thumbnailPath})
        EXPECT_TRUE(IsJpeg(thumbnail)) << thumbnail;
    EXPECT_EQ(title->stillDurationSeconds, 1) << "the duration waits for the dialog or Done";
}

// The dialog's result travels through the job file: the run writes the title, the library changes
// its element, and the test reads the element back by id and applies it to the title.
TEST(StillImageTitle, DialogResultIsReadBackFromTheJobFile)
{
    const PrivateProgramFolder program;
    PutFakeDesigner(program.path());
    fs::create_directories(program.path() / "menu/data");
    TitleIdGenerator ids;
    const std::string temp = program.folder() + "temp/";
    const std::unique_ptr<SourceItem> title = Slideshow(ids, temp);
    title->musicPath = "/music/old.mp3";
    TitleJobFileRequest request;
    request.programFolder = program.folder();
    request.rows = {title.get()};
    request.timeStamp = "1";
    request.isDvdReadySource = [](const std::string&) { return false; };
    const auto answer
        = [&program](const std::string& text) { WriteBytes(program.path() / "imageitemdialog.txt", text); };
    const auto run = [&] {
        // The file is written anew before each dialog, so a run does not start from the result of
        // the one before. EXPECT is used because ASSERT cannot stand in a lambda that returns a
        // value.
        EXPECT_EQ(WriteStillImageJobFile(request, title.get()).outcome, JobFileOutcome::Written);
        return RunImageItemSettingDlg(program.folder(), title->titleId.value(), temp);
    };

    // Cancel leaves the title as it was.
    answer("2\n");
    EXPECT_EQ(run(), ImageItemDialogOutcome::Cancelled);
    EXPECT_EQ(ReadBytes(program.path() / "imageitemfolder.txt"), temp);

    // OK: two pictures (one half-written pair skipped), 9 seconds, music cleared.
    answer("1\n9\n\n/tmp/p.png5.jpeg\t/pictures/p.png\n\t/pictures/lost.png\n/tmp/q.bmp5.jpeg\t/pictures/q.bmp\n");
    ASSERT_EQ(run(), ImageItemDialogOutcome::Confirmed);
    const std::optional<TitleJob> job = ReadTitleJob(program.folder() + kJobFileName, title->titleId.value());
    ASSERT_TRUE(job);
    StillImageTitle::ApplyDialogResult(*title, *job);
    EXPECT_EQ(title->stillDurationSeconds, 9);
    ASSERT_EQ(title->images.size(), 2u);
    EXPECT_EQ(title->images[0].sourcePath, "/pictures/p.png");
    EXPECT_EQ(title->images[0].thumbnailPath, "/tmp/p.png5.jpeg");
    EXPECT_EQ(title->images[1].sourcePath, "/pictures/q.bmp");
    // The media record follows the new first picture, here p.png in place of first.png.
    EXPECT_EQ(Utf8FromWide(ReadWideField(title->media->sourcePath)), "/pictures/p.png");
    EXPECT_EQ(Utf8FromWide(ReadWideField(title->media->thumbnailPath)), "/tmp/p.png5.jpeg");
    EXPECT_EQ(title->musicPath, std::nullopt);

    // An element without music keeps the music.
    title->musicPath = "/music/kept.mp3";
    TitleJob withoutMusic = *job;
    // This flag tells an element that says nothing about music from one whose music is empty: the
    // empty one cleared the music above, the silent one leaves it.
    withoutMusic.musicListed = false;
    StillImageTitle::ApplyDialogResult(*title, withoutMusic);
    EXPECT_EQ(title->musicPath, "/music/kept.mp3");

    // A loaded library stays mapped under its path, so the other libraries live elsewhere.
    const TemporaryFolder other;
    // The folder is still empty here, so nothing gets loaded from that path, and the library
    // copied there next is really the one opened.
    EXPECT_EQ(RunImageItemSettingDlg(other.folder(), title->titleId.value(), temp),
              ImageItemDialogOutcome::LibraryMissing);
    fs::copy_file(TestProgramFolder() + "QvFakePageDesigner.so", other / "QvPageDesigner.so");
    EXPECT_EQ(RunImageItemSettingDlg(other.folder(), title->titleId.value(), temp),
              ImageItemDialogOutcome::EntryPointMissing);
}

TEST(FileDialogFilter, PatternsComeInBothCases)
{
    // A pattern with letters appears in lower and upper case, *.* just once, and the empty pattern
    // after the last semicolon is dropped.
    EXPECT_EQ(QtFileDialogFilter("Pictures(*.jpg;*.png)|*.jpg;*.png|All(*.*)|*.*;|"),
              "Pictures(*.jpg;*.png) (*.jpg *.JPG *.png *.PNG);;All(*.*) (*.*)");
    EXPECT_EQ(QtFileDialogFilter("Windows media(*.asf; *.wmv)|*.asf; *.wmv|"),
              "Windows media(*.asf; *.wmv) (*.asf *.ASF *.wmv *.WMV)");
    EXPECT_EQ(QtFileDialogFilter(""), "");
}
