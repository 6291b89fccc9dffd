/*
 * Checks that RegisterSourceFilters corrects old entries, adds missing ones, removes the ".mkv"
 * key and leaves a foreign extension alone. The store is first filled with entries to be changed,
 * removed or kept, then the function runs twice on the same folder.
 */
#include "common/RegisterSourceFilters.h"

#include "platform/KeyStore.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The extension is appended with its dot, so the prefix ends in a backslash.
const std::string kExtensions = "HKEY_CLASSES_ROOT\\Media Type\\Extensions\\";
const std::string kSourceFilter = "Source Filter";
const std::string kMp4Splitter = "{3CCC052E-BDEE-408A-BEA7-90914EF2964B}";
const std::string kMpegSplitter = "{1365BE7A-C86A-473C-9A41-C0A6E82C9FA3}";
const std::string kFlvSplitter = "{C9ECE7B3-1D8E-41F5-9F24-B255DF16C087}";
const std::string kOggSplitter = "{55DA30FC-F16B-49FC-BAA5-AE59FC65F82D}";
const std::string kOtherFilter = "{00000000-1111-2222-3333-444444444444}";

TEST(RegisterSourceFilters, PointsElevenExtensionsAtTheirFiltersAndDropsTheMkvKey)
{
    TemporaryFolder folder;
    // This store is opened before the call and read after it, so the expectations also rely on it
    // seeing what the call wrote.
    KeyStore store(folder.folder());
    // ".mpg" and ".vob" once went to the MP4 splitter; ".avi" is nothing of ours.
    ASSERT_TRUE(store.writeString(kExtensions + ".mpg", kSourceFilter, kMp4Splitter));
    ASSERT_TRUE(store.writeString(kExtensions + ".vob", kSourceFilter, kMp4Splitter));
    ASSERT_TRUE(store.writeString(kExtensions + ".mkv", kSourceFilter, kOtherFilter));
    // A key below ".mkv" makes sure that the removal takes the whole branch and not just the key's
    // own value.
    ASSERT_TRUE(store.writeString(kExtensions + ".mkv\\OpenWith", "Program", "player"));
    ASSERT_TRUE(store.writeString(kExtensions + ".avi", kSourceFilter, kOtherFilter));

    RegisterSourceFilters(folder.folder());

    const std::vector<std::pair<std::string, std::string>> table = {
        {".mov", kMp4Splitter}, {".mp4", kMp4Splitter},  {".mpg", kMpegSplitter},  {".vob", kMpegSplitter},
        {".ts", kMpegSplitter}, {".mts", kMpegSplitter}, {".m2ts", kMpegSplitter}, {".flv", kFlvSplitter},
        {".f4v", kFlvSplitter}, {".m4v", kFlvSplitter},  {".ogg", kOggSplitter},
    };
    for (const auto& [extension, classId] : table)
        EXPECT_EQ(store.readString(kExtensions + extension, kSourceFilter), classId) << extension;
    EXPECT_EQ(store.readString(kExtensions + ".avi", kSourceFilter), kOtherFilter);
    // Searching the raw file finds any remnant of the key, a subkey included, which a lookup of
    // one value would miss.
    const std::string bytes = ReadBytes(folder / KeyStore::FileName);
    EXPECT_EQ(bytes.find(".mkv"), std::string::npos) << bytes;

    // Every start writes the table again and leaves the file as it was.
    RegisterSourceFilters(folder.folder());
    EXPECT_EQ(ReadBytes(folder / KeyStore::FileName), bytes);
}

} // namespace
