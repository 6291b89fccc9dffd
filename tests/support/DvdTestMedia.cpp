/*
 * Makes MPEG clips with ffmpeg and reads finished DVD folders back through lsdvd and dvdunauthor.
 * The clip functions describe an ffmpeg run as a ToolStep and find the result by its file name in
 * the folder SharedInputFolder returns. The reading functions turn a tool's text or XML into plain
 * structs, with blanks folded so that tests can compare commands whatever the tool's line breaks.
 */
#include "tests/support/DvdTestMedia.h"

#include "common/EncodingRecord.h"

#include "burner/tests/DiscTestMedia.h"
#include "tests/support/SharedInputFolder.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cstdio>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Extraction with >> splits at any run of blanks or line breaks, and the words are joined again by
// single spaces: "\n jump  title 1;\n" becomes "jump title 1;". Null, which TinyXML's GetText
// gives for an element without text, becomes an empty string.
std::string Folded(const char* text)
{
    std::istringstream words(text ? text : "");
    std::string folded;
    for (std::string word; words >> word;)
        folded += (folded.empty() ? "" : " ") + word;
    return folded;
}

std::string ChildText(const TiXmlElement& element, const char* name)
{
    const TiXmlElement* child = element.FirstChildElement(name);
    return child ? Folded(child->GetText()) : std::string();
}

// Each step down the tree allows for a missing element, so a null domain or one without menus
// gives an empty list, and a pgc without a vob or buttons still gives a menu, with no buttons.
// Only the first vob of a pgc is looked at.
std::vector<UnauthoredMenu> ReadMenus(const TiXmlElement* domain)
{
    std::vector<UnauthoredMenu> menus;
    const TiXmlElement* list = domain ? domain->FirstChildElement("menus") : nullptr;
    for (const TiXmlElement* pgc = list ? list->FirstChildElement("pgc") : nullptr; pgc;
         pgc = pgc->NextSiblingElement("pgc")) {
        UnauthoredMenu menu;
        menu.pre = ChildText(*pgc, "pre");
        menu.post = ChildText(*pgc, "post");
        const TiXmlElement* vob = pgc->FirstChildElement("vob");
        const TiXmlElement* buttons = vob ? vob->FirstChildElement("buttons") : nullptr;
        for (const TiXmlElement* button = buttons ? buttons->FirstChildElement("button") : nullptr; button;
             button = button->NextSiblingElement("button"))
            menu.buttons.push_back(Folded(button->GetText()));
        menus.push_back(std::move(menu));
    }
    return menus;
}

} // namespace

fs::path SharedDvdClip(std::int32_t tvSystem, int seconds)
{
    const bool ntsc = tvSystem == TvSystem::Ntsc;
    // The name carries both parameters, so clips of different systems or lengths never share a
    // file name: "pal-3.mpg".
    const std::string name = (ntsc ? "ntsc-" : "pal-") + std::to_string(seconds) + ".mpg";
    const ToolStep encode{"/usr/bin/ffmpeg",
                          {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                           std::string("testsrc2=size=") + (ntsc ? "720x480:rate=30000/1001" : "720x576:rate=25"), "-f",
                           "lavfi", "-i", "sine=sample_rate=48000", "-t", std::to_string(seconds), "-target",
                           ntsc ? "ntsc-dvd" : "pal-dvd", "-aspect", "4:3", name}};
    return SharedInputFolder({encode}) / name;
}

fs::path SharedLateStampedDvdClip()
{
    const fs::path clip = SharedDvdClip(TvSystem::Ntsc, 6);
    // An AC-3 frame holds 1536 samples, 32 ms at 48 kHz, so packet 60, counted from 0, starts at
    // about 1.92 s. Adding its duration gives it the time of packet 61. The commas are escaped
    // because a bare comma would end the filter in ffmpeg's list.
    const ToolStep restamp{"/usr/bin/ffmpeg",
                           {"-nostdin", "-loglevel", "error", "-y", "-i", clip.string(), "-c", "copy", "-bsf:a",
                            "setts=ts=if(eq(N\\,60)\\,PTS+DURATION\\,PTS)", "-f", "dvd", "late-stamp.mpg"}};
    return SharedInputFolder({restamp}) / "late-stamp.mpg";
}

std::vector<ListedTitle> ListTitles(const fs::path& dvdFolder)
{
    std::vector<ListedTitle> titles;
    std::istringstream lines(Lsdvd(dvdFolder).output);
    for (std::string line; std::getline(lines, line);) {
        int number = 0;
        char length[32] = {};
        int chapters = 0;
        // Only lines that fill all three fields are titles; the rest of the listing is skipped.
        // The width 31 leaves room in length for the ending null.
        if (std::sscanf(line.c_str(), "Title: %d, Length: %31s Chapters: %d", &number, length, &chapters) != 3)
            continue;
        int audioStreams = 0;
        // The audio count is looked for separately, so a title line without one is still listed,
        // with 0 streams.
        if (const std::size_t audio = line.find("Audio streams: "); audio != std::string::npos)
            std::sscanf(line.c_str() + audio, "Audio streams: %d", &audioStreams);
        titles.push_back({chapters, length, audioStreams});
    }
    return titles;
}

UnauthoredDvd Unauthor(const fs::path& dvdFolder)
{
    TemporaryFolder work;
    // dvdunauthor writes into its working folder.
    const ToolRun run = RunTool("/usr/bin/dvdunauthor", {fs::absolute(dvdFolder).string()}, ToolText::OutputAndError,
                                work.path().string());
    // EXPECT rather than ASSERT, which can't be used in a function that returns a value. After a
    // failure the code runs on, and the missing root element leads to an empty result.
    EXPECT_TRUE(run.succeeded) << run.output;
    TiXmlDocument document;
    EXPECT_TRUE(document.LoadFile((work / "dvdauthor.xml").string().c_str()));
    UnauthoredDvd dvd;
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return dvd;
    const TiXmlElement* manager = root->FirstChildElement("vmgm");
    dvd.firstPlay = manager ? ChildText(*manager, "fpc") : std::string();
    dvd.managerMenus = ReadMenus(manager);
    for (const TiXmlElement* titleSet = root->FirstChildElement("titleset"); titleSet;
         titleSet = titleSet->NextSiblingElement("titleset")) {
        // Every title set adds one entry here and one to titlePosts, even when empty, so the same
        // index means the same title set in both.
        dvd.titleSetMenus.push_back(ReadMenus(titleSet));
        std::vector<std::string> posts;
        const TiXmlElement* titles = titleSet->FirstChildElement("titles");
        for (const TiXmlElement* pgc = titles ? titles->FirstChildElement("pgc") : nullptr; pgc;
             pgc = pgc->NextSiblingElement("pgc"))
            posts.push_back(ChildText(*pgc, "post"));
        dvd.titlePosts.push_back(std::move(posts));
    }
    return dvd;
}
