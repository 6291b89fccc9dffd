/*
 * Checks the XML list files behind the editor's thumbnail lists by putting hand-written XML in a
 * temporary folder, reading it into a ThumbnailList and, in most tests, writing that list back.
 * The table of cases covers damaged or outdated input for the three kinds of list, and one loop
 * takes each row through the same read, write and check. The separate tests cover what needs two
 * reads or a write without a read. Chapter lists also need a MenuProject, because their header
 * items take values from its title buttons.
 */
#include "designer/editor/EditorListFiles.h"

#include "designer/canvas/TitleButtonHandles.h"
#include "designer/canvas/tests/CanvasFixture.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProject.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"
#include "tests/support/TemporaryFolder.h"

#include <QImage>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>

namespace fs = std::filesystem;

namespace {

// Taking the array by reference keeps its length in the type, so only fields of exactly
// kMenuPathUnits units compile here.
std::string Text(const char16_t (&field)[kMenuPathUnits])
{
    return Utf8FromWide(ReadWideField(field));
}

// The pointers are borrowed: the list must outlive the view and keep its items while the view is
// in use.
ThumbnailItems View(const ThumbnailList& list)
{
    ThumbnailItems items;
    for (const auto& item : list.items)
        items.push_back(item.get());
    return items;
}

// A project with two title buttons on one title page; the first has two chapter pages.
void AddTwoTitleButtons(MenuProject& project)
{
    auto page = std::make_unique<TitlePage>();
    // Ids start at 1 and durations are 60 and 120, so a check can tell which button an item was
    // filled from.
    for (int id = 1; id <= 2; ++id) {
        MenuButton& button = AddButton(*page, kTitleButtonOwnerType, {0, 0, 100, 80}, id);
        button.duration = 60 * id;
        button.supportseeking = 1;
        WriteWideField(button.background, u"/thumbs/title" + WideFromUtf8(std::to_string(id)) + u".jpeg");
    }
    // Two pages make 1 the highest valid page index for the first button. The second button has no
    // pages at all, which is the other edge the stale index case needs.
    page->buttons[0]->chapters.push_back(std::make_unique<ChapterPage>());
    page->buttons[0]->chapters.push_back(std::make_unique<ChapterPage>());
    project.titles.push_back(std::move(page));
}

struct ListCase {
    const char* name;
    const char* file; // background, titlebtn or chapterlist
    std::string xml; // "$" stands for the host folder
    // Gets the list as it was read, the host folder, and the file's text after the list was
    // written back.
    std::function<void(const ThumbnailList& list, const std::string& host, const std::string& written)> check;
};

// Starts the group of one title button. Its duration is 0 on purpose: any other duration in the
// list must have come from the project's button.
std::string Header(int page = 0, int enable = 1)
{
    return "<item id=\"0\" bChild=\"0\" cureditchapterpage=\"" + std::to_string(page) + "\" enable=\""
        + std::to_string(enable) + "\" duration=\"0\" />";
}

// A chapter below the header before it, five seconds long: Chapter(20) runs from 20 to 25. Its "$"
// is only replaced once the text goes through Fill.
std::string Chapter(int start)
{
    return "<item id=\"0\" bChild=\"1\" cureditchapterpage=\"0\" enable=\"1\" duration=\"0\" starttime=\""
        + std::to_string(start) + "\" endtime=\"" + std::to_string(start + 5)
        + "\"><background>$chapter.jpg</background></item>";
}

// An ASSERT inside a check leaves only that lambda, so the rows after it still run. The checks
// assert the item count before they index into the list.
const ListCase kCases[] = {
    {"deleted background thumbnail is made again and written back", "background",
     "<background><item usevideoforbackground=\"0\"><bkimage>$gone.jpeg</bkimage>"
     "<imagesource>$big.png</imagesource></item></background>",
     [](const ThumbnailList& list, const std::string& host, const std::string& written) {
         ASSERT_EQ(list.items.size(), 1u);
         const std::string image = Text(list.items[0]->image);
         EXPECT_TRUE(std::regex_match(image, std::regex(host + "menu/image/chapters/[0-9]+_[0-9]+\\.jpeg")));
         QImage thumbnail(QString::fromStdString(image), "JPEG");
         ASSERT_FALSE(thumbnail.isNull());
         // The source picture is 640 x 480, so an unscaled copy would break both limits.
         EXPECT_LE(thumbnail.width(), 300);
         EXPECT_LE(thumbnail.height(), 200);
         EXPECT_NE(written.find(image), std::string::npos);
     }},
    {"background video whose file vanished is dropped", "background",
     "<background><item usevideoforbackground=\"1\"><bkimage>$frame.jpg</bkimage><source>$gone.mpg</source></item>"
     "<item usevideoforbackground=\"1\"><bkimage>$frame.jpg</bkimage><source>$clip.mpg</source></item></background>",
     [](const ThumbnailList& list, const std::string& host, const std::string& written) {
         // The entry that vanished comes first in the file, so the survivor also has to move up to
         // index 0.
         ASSERT_EQ(list.items.size(), 1u);
         EXPECT_EQ(Text(list.items[0]->video), host + "clip.mpg");
         EXPECT_EQ(written.find("gone.mpg"), std::string::npos);
     }},
    {"three headers for two title buttons read two", "chapterlist",
     "<chapterlist cursel=\"0\">" + Header() + Chapter(0) + Header() + Header() + Chapter(10) + "</chapterlist>",
     [](const ThumbnailList& list, const std::string&, const std::string&) {
         // The first header and its chapter give items 0 and 1, and the second header gives item
         // 2. The third header has no button left, so it is dropped together with Chapter(10).
         ASSERT_EQ(list.items.size(), 3u);
         EXPECT_EQ(list.items[0]->id, 1);
         EXPECT_EQ(list.items[1]->id, 1);
         EXPECT_EQ(list.items[1]->bChild, 1);
         EXPECT_EQ(list.items[1]->starttime, 0);
         EXPECT_EQ(list.items[2]->id, 2);
         // 120 is the second button's own duration, 60 * 2, and not the 0 in the file.
         EXPECT_EQ(list.items[2]->duration, 120);
         EXPECT_EQ(list.selection, 0);
     }},
    {"cursel past the list selects nothing", "chapterlist",
     "<chapterlist cursel=\"7\">" + Header() + Chapter(0) + Chapter(5) + Header() + Chapter(0) + "</chapterlist>",
     [](const ThumbnailList& list, const std::string&, const std::string&) {
         EXPECT_EQ(list.items.size(), 5u);
         // Five items allow the indexes 0 to 4, so 7 becomes -1 and isn't moved to the last item.
         EXPECT_EQ(list.selection, -1);
     }},
    {"stale chapter page index stays within its button's pages", "chapterlist",
     "<chapterlist cursel=\"0\">" + Header(9) + Header(3) + "</chapterlist>",
     [](const ThumbnailList& list, const std::string&, const std::string&) {
         ASSERT_EQ(list.items.size(), 2u);
         // Page 9 is cut to 1, the last of the first button's two pages. Page 3 becomes 0, as the
         // second button has none.
         EXPECT_EQ(list.items[0]->cureditchapterpage, 1);
         EXPECT_EQ(list.items[1]->cureditchapterpage, 0);
     }},
    {"an empty title list writes an empty root", "titlebtn", "<title />",
     [](const ThumbnailList& list, const std::string&, const std::string& written) {
         EXPECT_TRUE(list.items.empty());
         // The input had no line break at its end, so the one here shows that the file really was
         // rewritten.
         EXPECT_EQ(written, "<title />\n");
     }},
    {"corrupt chapter list gives an empty list and keeps the old file", "chapterlist", "<chapterlist><item",
     [](const ThumbnailList& list, const std::string&, const std::string& written) {
         EXPECT_TRUE(list.items.empty());
         // The write reports success in the loop below, yet the broken text stays byte for byte.
         EXPECT_EQ(written, "<chapterlist><item");
     }},
};

std::string Fill(std::string text, const std::string& host)
{
    // The search goes on behind the inserted folder, so a "$" within the folder's own name isn't
    // replaced again.
    for (std::size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + host.size()))
        text.replace(at, 1, host);
    return text;
}

TEST(EditorListFiles, ReadsAndWritesEachCase)
{
    for (const ListCase& row : kCases) {
        SCOPED_TRACE(row.name);
        // A fresh folder for each row keeps files made by one case from being found by the next.
        TemporaryFolder folder;
        const std::string host = folder.folder();
        WriteSolidImage(host + "big.png", QSize(640, 480), Qt::blue);
        WriteSolidImage(host + "frame.jpg", QSize(64, 48), Qt::red);
        // These bytes are no playable video: the case that keeps this clip depends on the file
        // being there, not on its content.
        WriteBytes(folder / "clip.mpg", "clip");
        const std::string path = host + row.file + ".xml";
        WriteBytes(path, Fill(row.xml, host));

        MenuProject project;
        AddTwoTitleButtons(project);
        TitleButtonHandles handles;
        const std::string file = row.file;
        ThumbnailList list = file == "background" ? ReadBackgroundList(path, host)
            : file == "titlebtn"                  ? ReadTitleList(path)
                                                  : ReadChapterList(path, project, handles);
        bool written = file == "background" ? WriteBackgroundList(path, View(list))
            : file == "titlebtn"            ? WriteTitleList(path, View(list))
                                            : WriteChapterList(path, View(list), list.selection);
        EXPECT_TRUE(written);
        // The file is read again only after the write, so the checks see the result and not the
        // input.
        row.check(list, host, ReadBytes(path));
    }
}

TEST(EditorListFiles, ChapterItemsTakeTheirTitleFromTheButtonAndReadBackAlike)
{
    TemporaryFolder folder;
    const std::string path = folder.folder() + "chapterlist.xml";
    WriteBytes(
        path,
        Fill("<chapterlist cursel=\"1\">" + Header(1) + Chapter(20) + Chapter(30) + "</chapterlist>", folder.folder()));
    MenuProject project;
    AddTwoTitleButtons(project);
    TitleButtonHandles handles;
    const ThumbnailList first = ReadChapterList(path, project, handles);
    ASSERT_EQ(first.items.size(), 3u);
    // The handle kept in the item must lead back to the very button object in the project, also
    // for a chapter.
    EXPECT_EQ(handles.buttonOf(first.items[2]->titleButton), project.titles[0]->buttons[0].get());
    // The header has no background in the XML, so its picture is the button's. The chapter keeps
    // the one from its own element.
    EXPECT_EQ(Text(first.items[0]->image), "/thumbs/title1.jpeg");
    EXPECT_EQ(Text(first.items[2]->image), folder.folder() + "chapter.jpg");
    EXPECT_EQ(first.items[2]->starttime, 30);

    ASSERT_TRUE(WriteChapterList(path, View(first), first.selection));
    // The same project and handles are used again, because the items hold a handle that has to
    // match in the byte comparison below.
    const ThumbnailList second = ReadChapterList(path, project, handles);
    ASSERT_EQ(second.items.size(), 3u);
    EXPECT_EQ(second.selection, 1);
    // Comparing raw bytes also covers the unused ends of the text fields, so the reader must leave
    // the same bytes there each time.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(first.items[i].get(), second.items[i].get(), sizeof(ThumbnailItem)), 0) << i;
}

TEST(EditorListFiles, EmptyChapterListKeepsTheOldFile)
{
    TemporaryFolder folder;
    const std::string path = folder.folder() + "chapterlist.xml";
    WriteBytes(path, "<chapterlist cursel=\"0\" />");
    // An empty list counts as success without touching the file. Even a line break added at its
    // end would fail the comparison below.
    EXPECT_TRUE(WriteChapterList(path, {}, -1));
    EXPECT_EQ(ReadBytes(path), "<chapterlist cursel=\"0\" />");
}

TEST(EditorListFiles, RegeneratedThumbnailNeverReplacesAFile)
{
    TemporaryFolder folder;
    const std::string host = folder.folder();
    WriteSolidImage(host + "big.png", QSize(400, 300), Qt::green);
    fs::create_directories(folder / "menu/image/chapters");
    const std::string xml = Fill("<background><item usevideoforbackground=\"0\"><bkimage>$gone.jpeg</bkimage>"
                                 "<imagesource>$big.png</imagesource></item></background>",
                                 host);
    WriteBytes(folder / "background.xml", xml);
    // The list is never written back in this test, so the file still names gone.jpeg and the
    // second read has to make a thumbnail again.
    const ThumbnailList first = ReadBackgroundList(host + "background.xml", host);
    ASSERT_EQ(first.items.size(), 1u);
    const std::string taken = Text(first.items[0]->image);
    // Puts known bytes under the first thumbnail's name, so that reusing the name would show as
    // lost content.
    WriteBytes(taken, "kept");
    const ThumbnailList second = ReadBackgroundList(host + "background.xml", host);
    ASSERT_EQ(second.items.size(), 1u);
    EXPECT_NE(Text(second.items[0]->image), taken);
    EXPECT_EQ(ReadBytes(taken), "kept");
}

} // namespace
