/*
 * Writes an encoding record's settings with WriteXvidSettings and reads them back through a
 * KeyStore on the same folder, once for each profile row.
 */
#include "mainprogram/target/XvidSettings.h"

#include "common/EncodingRecord.h"
#include "platform/KeyStore.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(XvidSettingsTest, AnAviRunLeavesItsValuesInTheKeyStore)
{
    // One folder serves all the rows, so each write after the first must replace the profile left
    // by the row before.
    TemporaryFolder program;
    const struct {
        int32_t profile;
        const char* name;
    } rows[] = {{Mpeg4Profile::SimpleL0, "Simple @ L0"},
                {Mpeg4Profile::AdvancedSimpleL5, "Advanced Simple @ L5"},
                {Mpeg4Profile::Unrestricted, "(unrestricted)"},
                {15, ""},
                {-1, ""}};
    // The rows 15 and -1 must still be written successfully, with the same values beside the
    // profile.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.profile);
        EncodingRecord record{};
        record.bitrate = 1234567;
        record.fourccIndex = FourccIndex::Divx;
        record.xvidMode = 2;
        record.mpeg4Profile = row.profile;
        ASSERT_TRUE(WriteXvidSettings(program.folder(), record));
        const KeyStore store(program.folder());
        // 1234567 is stored in thousands with the rest dropped: 1234, where rounding would give
        // 1235.
        EXPECT_EQ(store.readDword(kXvidKey, "bitrate"), 1234u);
        EXPECT_EQ(store.readDword(kXvidKey, "fourcc_used"), 1u);
        EXPECT_EQ(store.readDword(kXvidKey, "mode"), 2u);
        EXPECT_EQ(store.readDword(kXvidKey, "use_2pass_bitrate"), 1u);
        EXPECT_EQ(store.readDword(kXvidKey, "use_bvop"), 1u);
        EXPECT_EQ(store.readDword(kXvidKey, "display_status"), 0u);
        EXPECT_EQ(store.readString(kXvidKey, "profile"), row.name);
    }
}

} // namespace
