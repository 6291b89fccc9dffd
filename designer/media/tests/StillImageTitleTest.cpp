/*
 * Checks how a slideshow title is read from and written back to the job file, together with the
 * helpers for durations, picture names and thumbnails. ReadStillImageTitle picks one title by id;
 * RewriteStillImageTitle replaces its duration, images and music and leaves the other titles'
 * content alone. Both report through StillImageJobFault, and the tests compare whole files so that
 * a change in layout or order shows up.
 */
#include "designer/media/StillImageTitle.h"

#include "tests/support/TemporaryFolder.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Title 3 holds the awkward cases: an image without a source, two music elements and an unknown
// child. Title 2 is there to show that a neighbour survives a rewrite.
const char kJobFile[] = "<alltitles>\n"
                        "    <title id=\"2\" bStillImage=\"0\" duration=\"60\"><output>/t/2.mpg</output></title>\n"
                        "    <title id=\"3\" bStillImage=\"1\" duration=\"90\" starttime=\"0\">\n"
                        "        <output>/t/3.mpg</output>\n"
                        "        <image><bk>/t/a.jpeg</bk><source>/p/a.png</source></image>\n"
                        "        <image><bk>/t/only-bk.jpeg</bk></image>\n"
                        "        <image><bk>/t/b.jpeg</bk><source>/p/b.jpg</source></image>\n"
                        "        <music>/m/first.mp3</music>\n"
                        "        <music>/m/second.mp3</music>\n"
                        "        <other>dropped</other>\n"
                        "    </title>\n"
                        "</alltitles>\n";

TEST(StillImageTitle, ReadsCompleteImagesAndTheLastMusic)
{
    TemporaryFolder folder;
    const std::string path = (folder / "alltitles.xml").string();
    WriteBytes(path, kJobFile);
    const StillImageTitleRead read = ReadStillImageTitle(path, 3);
    ASSERT_EQ(read.fault, StillImageJobFault::None);
    EXPECT_EQ(read.title.duration, 90);
    // The middle image has only a bk element and is skipped; the complete ones keep their order.
    EXPECT_EQ(read.title.images, (std::vector<SlideshowImage>{{"/t/a.jpeg", "/p/a.png"}, {"/t/b.jpeg", "/p/b.jpg"}}));
    EXPECT_EQ(read.title.musicPath, "/m/second.mp3");

    // An id that is absent from a readable file is a different fault from a file that is cut off
    // or does not exist; the last two share Unreadable.
    EXPECT_EQ(ReadStillImageTitle(path, 9).fault, StillImageJobFault::NoSuchTitle);
    WriteBytes(path, "<alltitles><title id=\"3\">");
    EXPECT_EQ(ReadStillImageTitle(path, 3).fault, StillImageJobFault::Unreadable);
    EXPECT_EQ(ReadStillImageTitle((folder / "none.xml").string(), 3).fault, StillImageJobFault::Unreadable);
}

TEST(StillImageTitle, RewriteKeepsOutputAndAttributesAndDropsOtherChildren)
{
    TemporaryFolder folder;
    const std::string path = (folder / "alltitles.xml").string();
    const std::string music = (folder / "song.mp3").string();
    WriteBytes(path, kJobFile);
    // The music file must exist, since a path that names no file is not written. Its three bytes
    // are enough because only its presence matters here.
    WriteBytes(music, "ID3");
    StillImageTitle title{150, {{"/t/b.jpeg", "/p/b.jpg"}, {"/t/c.jpeg", "/p/c.bmp"}}, music};
    ASSERT_EQ(RewriteStillImageTitle(path, 3, title), StillImageJobFault::None);
    const std::string rewritten = ReadBytes(path);
    // The duration changes to 150 while the other attributes and the output element stay. The
    // unknown child is gone, and title 2 differs only in its indentation, because the whole
    // document is laid out anew.
    EXPECT_EQ(rewritten,
              "<alltitles>\n"
              "    <title id=\"2\" bStillImage=\"0\" duration=\"60\">\n"
              "        <output>/t/2.mpg</output>\n"
              "    </title>\n"
              "    <title id=\"3\" bStillImage=\"1\" duration=\"150\" starttime=\"0\">\n"
              "        <output>/t/3.mpg</output>\n"
              "        <image>\n"
              "            <bk>/t/b.jpeg</bk>\n"
              "            <source>/p/b.jpg</source>\n"
              "        </image>\n"
              "        <image>\n"
              "            <bk>/t/c.jpeg</bk>\n"
              "            <source>/p/c.bmp</source>\n"
              "        </image>\n"
              "        <music>"
                  + music
                  + "</music>\n"
                    "    </title>\n"
                    "</alltitles>\n");

    // Music that names no file is written empty.
    title.musicPath = "/m/missing.mp3";
    ASSERT_EQ(RewriteStillImageTitle(path, 3, title), StillImageJobFault::None);
    EXPECT_NE(ReadBytes(path).find("<music />"), std::string::npos);
    EXPECT_EQ(RewriteStillImageTitle(path, 7, title), StillImageJobFault::NoSuchTitle);
}

TEST(StillImageTitle, UnwritableJobFileIsNamedAndStaysWhole)
{
    TemporaryFolder folder;
    fs::create_directories(folder / "data");
    const std::string path = (folder / "data/alltitles.xml").string();
    WriteBytes(path, kJobFile);
    // Only the folder loses its write permission; the file keeps its own. A NotWritten result
    // therefore shows that the rewrite depends on changing the folder, not on overwriting the file
    // in place.
    fs::permissions(folder / "data", fs::perms::owner_read | fs::perms::owner_exec);
    // For root, access() grants writing despite the permission bits, and the fault could not be
    // provoked.
    if (::access((folder / "data").c_str(), W_OK) == 0)
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    EXPECT_EQ(RewriteStillImageTitle(path, 3, {5, {}, {}}), StillImageJobFault::NotWritten);
    // Write permission is given back so that the temporary folder can be deleted afterwards.
    fs::permissions(folder / "data", fs::perms::owner_all);
    EXPECT_EQ(ReadBytes(path), kJobFile);
}

TEST(StillImageTitle, DurationTextAndImageFiles)
{
    EXPECT_EQ(SecondsOfDurationText("00:01:30"), 90);
    // The blank minutes count as zero: 3600 + 0 + 5 gives 3605.
    EXPECT_EQ(SecondsOfDurationText("01:__:05"), 3605);
    EXPECT_EQ(SecondsOfDurationText(""), 0);
    EXPECT_EQ(DurationDigits(90), "000130");
    EXPECT_EQ(DurationDigits(3723), "010203");
    // Extensions match without regard to case. In the second list "b.tif" fails although "e.Tiff"
    // passes, and "jpg" fails because it is a bare name without an extension.
    for (const char* name : {"a.PNG", "b.jpg", "c.JPEG", "d.bmp", "e.Tiff"})
        EXPECT_TRUE(IsSlideshowImageFile(std::string("/p/") + name)) << name;
    for (const char* name : {"a.gif", "b.tif", "c", "jpg"})
        EXPECT_FALSE(IsSlideshowImageFile(std::string("/p/") + name)) << name;
}

TEST(StillImageTitle, AddedPictureGetsAUniqueSmallThumbnail)
{
    TemporaryFolder folder;
    const std::string picture = (folder / "a.PNG").string();
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    ASSERT_TRUE(image.save(QString::fromStdString(picture), "PNG"));
    fs::create_directories(folder / "thumbs");
    // Both calls get the same picture and folder, so the two results can differ only by what the
    // function itself puts between the picture's name and ".jpeg".
    const std::string first = MakeSlideshowThumbnail(folder.folder() + "thumbs/", picture);
    const std::string second = MakeSlideshowThumbnail(folder.folder() + "thumbs/", picture);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix:
    // the picture's full name, extension included.
    EXPECT_EQ(first.rfind(folder.folder() + "thumbs/a.PNG", 0), 0u) << first;
    EXPECT_EQ(first.substr(first.size() - 5), ".jpeg");
    EXPECT_NE(first, second);
    const QImage thumbnail(QString::fromStdString(first));
    // The thumbnail has a fixed size: a 4:3 picture comes out as 3:2, so the proportions are not
    // kept.
    EXPECT_EQ(thumbnail.size(), QSize(300, 200));
}

} // namespace
