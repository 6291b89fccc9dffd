/*
 * Makes disc media by running real tools and reads the results back. The DVD-Video folder comes
 * from a chain of steps handed to SharedInputFolder, and the suite keeps its path in one static
 * that SetUpTestSuite must fill before DvdFolder is called. The AVI helper runs its tool directly,
 * the sparse file needs none, and the UDF check reads raw sectors itself.
 */
#include "burner/tests/DiscTestMedia.h"

#include "tests/support/SharedInputFolder.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

fs::path DvdFolderSuite::s_dvdFolder;

void DvdFolderSuite::SetUpTestSuite()
{
    s_dvdFolder = SharedDvdVideoFolder();
    // A folder without the video manager's file fails here, before a test depends on it.
    ASSERT_TRUE(fs::exists(s_dvdFolder / "VIDEO_TS" / "VIDEO_TS.IFO"));
}

std::string DvdFolderSuite::DvdFolder()
{
    return s_dvdFolder.string();
}

fs::path SharedDvdVideoFolder()
{
    const ToolStep encode{"/usr/bin/ffmpeg",
                          {"-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                           "testsrc2=size=720x480:rate=30000/1001", "-f", "lavfi", "-i", "sine=sample_rate=48000", "-t",
                           "2", "-target", "ntsc-dvd", "title.mpg"}};
    // The project names the video format of the video manager, which "-T" cannot be told.
    const FileStep project{"dvd.xml",
                           "<dvdauthor dest=\"dvd\" format=\"ntsc\"><vmgm/><titleset><titles>"
                           "<video format=\"ntsc\"/><pgc><vob file=\"title.mpg\"/></pgc></titles></titleset>"
                           "</dvdauthor>"};
    // Reads dvd.xml, which in turn names title.mpg, so both earlier steps must come first.
    const ToolStep author{"/usr/bin/dvdauthor", {"-x", "dvd.xml"}};
    return SharedInputFolder({encode, project, author}) / "dvd";
}

void MakeAviFile(const fs::path& path)
{
    const ToolRun encode
        = RunTool("/usr/bin/ffmpeg",
                  {"-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25", "-t", "1",
                   "-c:v", "mpeg4", "-f", "avi", path.string()});
    ASSERT_TRUE(encode.succeeded) << encode.output;
}

void MakeSparseFile(const fs::path& path, long long sizeBytes)
{
    // resize_file works only on an existing file, so an empty one is made first.
    std::ofstream(path).close();
    fs::resize_file(path, static_cast<std::uintmax_t>(sizeBytes));
}

bool HasUdfDescriptor(const fs::path& image)
{
    std::ifstream file(image, std::ios::binary);
    // The sequence starts at sector 16; each descriptor names itself at byte 1.
    for (int sector = 16; sector < 32; ++sector) {
        char identifier[5] = {};
        // For sector 16 this is byte 16 * 2048 + 1 = 32769. An image that ends before the five
        // bytes makes the read fail and the answer false.
        file.seekg(sector * 2048 + 1);
        if (!file.read(identifier, sizeof identifier))
            return false;
        const std::string name(identifier, sizeof identifier);
        if (name == "NSR02" || name == "NSR03")
            return true;
    }
    return false;
}

ToolRun IsoInfo(const std::vector<std::string>& arguments)
{
    return RunTool("/usr/bin/isoinfo", arguments);
}

ToolRun Lsdvd(const fs::path& image)
{
    return RunTool("/usr/bin/lsdvd", {image.string()});
}
