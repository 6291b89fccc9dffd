#include "tests/support/BuildFolders.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <string>

// QvAuthoring reads the menu through the render records alone: the media layer and its
// FFmpeg libraries stay out of it.
TEST(QvAuthoringLibraries, LinksNoFfmpegLibrary)
{
    const ToolRun ldd = RunTool("/usr/bin/ldd", {BuildProgramFolder() + "QvAuthoring"}, ToolText::Output);
    ASSERT_TRUE(ldd.succeeded) << ldd.output;
    for (const char* library : {"libavcodec", "libavformat", "libavfilter", "libavutil", "libswscale", "libswresample"})
        EXPECT_EQ(ldd.output.find(library), std::string::npos) << library << "\n" << ldd.output;
}
