/*
 * Checks the functions that store ffdshow's resize and flip values against the key store itself.
 * Each row starts in an empty folder, sees both readers give 0, runs one writer, and then compares
 * the stored values and the readers' answers with what the row expects.
 */
#include "common/FfdshowSettings.h"

#include "platform/KeyStore.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace {

using Values = std::map<std::string, std::uint32_t>;

// A value that is not stored gets no entry in the map, so the comparison tells a missing value
// from a stored 0.
Values StoredValues(const std::string& folder, std::initializer_list<const char*> names)
{
    KeyStore store(folder);
    Values values;
    for (const char* name : names)
        if (const auto value = store.readDword(kFfdshowDefaultKey, name))
            values[name] = *value;
    return values;
}

TEST(FfdshowSettings, EachWriterSetsItsValuesAndTheReadersGiveThemBack)
{
    // Every row looks up all ten names, not just its own, so a writer that also sets a value of
    // another row fails the test.
    const std::initializer_list<const char*> names
        = {"isResize",    "resizeAscpect", "resizeDx",     "resizeDy",     "resizeMode",
           "resizeIsDy0", "resizeIf",      "resizeIfXval", "resizeIfYval", "flip"};
    const struct {
        const char* name;
        std::function<void(const std::string&)> write;
        Values expected;
    } rows[] = {
        {"main program's resize",
         [](const std::string& folder) { SetFfdshowResize(folder, 1, 480, 576); },
         {{"isResize", 1},
          {"resizeAscpect", 0},
          {"resizeDx", 480},
          {"resizeDy", 576},
          {"resizeMode", 0},
          {"resizeIsDy0", 0},
          {"resizeIf", 1},
          {"resizeIfXval", 1281},
          {"resizeIfYval", 721}}},
        {"dialog's resize, whatever the target",
         [](const std::string& folder) { SetFfdshowResizeDefault(folder, 1); },
         {{"isResize", 1}, {"resizeAscpect", 0}, {"resizeDx", 720}, {"resizeDy", 480}}},
        {"flip", [](const std::string& folder) { SetFfdshowFlip(folder, 1); }, {{"flip", 1}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TemporaryFolder folder;
        EXPECT_EQ(GetFfdshowResize(folder.folder()), 0);
        EXPECT_EQ(GetFfdshowFlip(folder.folder()), 0);
        // Reading a missing key writes nothing.
        EXPECT_FALSE(std::filesystem::exists(folder / KeyStore::FileName));
        row.write(folder.folder());
        EXPECT_EQ(StoredValues(folder.folder(), names), row.expected);
        // The count is 1 when the row expects the value and 0 when not. It can serve as the
        // expected answer because the rows switch their setting on with 1.
        EXPECT_EQ(GetFfdshowResize(folder.folder()), static_cast<std::int32_t>(row.expected.count("isResize")));
        EXPECT_EQ(GetFfdshowFlip(folder.folder()), static_cast<std::int32_t>(row.expected.count("flip")));
    }
}

} // namespace
