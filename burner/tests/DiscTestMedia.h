#pragma once

#include "tests/support/TemporaryFolder.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// Inputs and checks for tests that write real images and discs: media made at test time
// with ffmpeg and dvdauthor, read back with isoinfo and lsdvd.

// A DVD-Video folder (VIDEO_TS with the video manager and one title of two seconds), made
// once per build; tests only read it.
std::filesystem::path SharedDvdVideoFolder();
// A small AVI file of one second.
void MakeAviFile(const std::filesystem::path& path);
// A file of the given size that takes no room on disk.
void MakeSparseFile(const std::filesystem::path& path, long long sizeBytes);

// True when the image's volume recognition sequence announces UDF.
bool HasUdfDescriptor(const std::filesystem::path& image);
ToolRun IsoInfo(const std::vector<std::string>& arguments);
ToolRun Lsdvd(const std::filesystem::path& image);

// A test suite whose tests share one DVD-Video folder.
class DvdFolderSuite : public testing::Test {
protected:
    static void SetUpTestSuite();
    static std::string DvdFolder();

private:
    static std::filesystem::path s_dvdFolder;
};
