#include "mainprogram/target/SettingsLibraryCalls.h"

#include "common/EncodingRecord.h"
#include "common/OptionsRecord.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Without a QApplication the library shows no dialog and answers Cancel, so no test
// reaches a countdown that would end in a shutdown.
TEST(SettingsLibraryCallsTest, MissingLibraryOrNoDialogChangesNothing)
{
    SkinSettings skin{};
    EncodingRecord record{};
    record.bitrate = 1234;
    const EncodingRecord before = record;

    TemporaryFolder empty;
    EXPECT_EQ(RunShutdownCountdown(empty.folder(), skin), 2);
    EXPECT_EQ(RunAdvancedSettings(empty.folder(), skin, record), AdvancedSettingsResult::LibraryMissing);

    PrivateProgramFolder program;
    EXPECT_EQ(RunShutdownCountdown(program.folder(), skin), 2);
    EXPECT_EQ(RunAdvancedSettings(program.folder(), skin, record), AdvancedSettingsResult::Unchanged);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
}

} // namespace
