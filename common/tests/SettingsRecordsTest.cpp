/*
 * Checks how the options and encoding records are stored as plain memory images, byte for byte.
 * Records are filled with patterns, written or damaged on disk in a fresh folder, and read back
 * into buffers that hold something else, so that bytes left over from before show. The two readers
 * differ: the options reader fills a short file up with zeros and replaces a damaged or missing
 * one with defaults, while the encoding reader changes only the bytes the file has.
 */
#include "common/SettingsRecordFiles.h"
#include "platform/WideText.h"
#include "tests/support/DamagedBytes.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Compares records as raw bytes, so reserved bytes and those after a text's end count too.
template <typename Record> std::string BytesOf(const Record& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// Every byte set, reserved bytes included, so a writer or reader that skips or
// reorders any byte shows.
template <typename Record> Record PatternRecord(unsigned seed)
{
    Record record;
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    // Neighbouring bytes differ by 7, so a shift by one byte shows, and two seeds below 256 differ
    // at every position. With seed 1 the bytes run 1, 8, 15 and so on, wrapping at 256.
    for (std::size_t i = 0; i < sizeof record; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + seed);
    return record;
}

using PathField = std::function<char16_t*(OptionsRecord&)>;

// Each entry gives the first unit of one path field, so callers can set its terminator without
// knowing the layout.
const std::vector<std::pair<const char*, PathField>>& PathFields()
{
    static const std::vector<std::pair<const char*, PathField>> fields = {
        {"tempFolder", [](OptionsRecord& r) { return r.generalOptions.tempFolder; }},
        {"lastOutputFolder", [](OptionsRecord& r) { return r.generalOptions.lastOutputFolder; }},
        {"skinLibraryPath", [](OptionsRecord& r) { return r.skinSettings.skinLibraryPath; }},
        {"skinXmlPath", [](OptionsRecord& r) { return r.skinSettings.skinXmlPath; }},
    };
    return fields;
}

// A pattern whose texts end early: the bytes after each terminator must survive as well.
// The fields that have a range hold values of it, so the record reads as sound.
OptionsRecord PatternOptions(unsigned seed)
{
    OptionsRecord record = PatternRecord<OptionsRecord>(seed);
    // The text ends after five units. None of those can be zero by chance, because the two bytes
    // of a unit differ by 7.
    for (const auto& [name, field] : PathFields())
        field(record)[5] = u'\0';
    GeneralOptions& options = record.generalOptions;
    // The seed also varies some of the ranged fields: seed 3 gives 1 here, 1 for
    // shutdownWhenFinished and 1 + 3 = 4 workers. The remainder by 5 keeps the worker count within
    // 1 to 5.
    options.convertStdMpeg = seed & 1;
    options.showTips = 1;
    options.shutdownWhenFinished = (seed >> 1) & 1;
    options.autoCheckVersion = 0;
    options.ejectAfterBurn = 1;
    options.shutdownNow = 0;
    options.listView = ListView::Brief;
    options.sortOrder = SortOrder::None;
    options.sortKey = SortKey::FileType;
    options.workerCount = 1 + static_cast<std::int32_t>(seed % 5);
    return record;
}

// The number's bytes in the machine's own order, as they lie in the record.
std::string Int32Bytes(std::int32_t value)
{
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// Counts every entry in the folder, so a temporary file left behind by a write is noticed.
std::size_t FileCount(const std::filesystem::path& folder)
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(SettingsRecordFiles, RecordsRoundTripByteForByteOverALongerOldFile)
{
    TemporaryFolder folder;
    // The old files are longer than the records, so a write that does not shorten the file would
    // leave a tail of 'x'.
    WriteBytes(folder / OptionsFileName, std::string(5000, 'x'));
    WriteBytes(folder / EncodingFileName, std::string(500, 'x'));

    const OptionsRecord options = PatternOptions(1);
    const auto encoding = PatternRecord<EncodingRecord>(2);
    ASSERT_TRUE(WriteOptionsBlock(options, folder.folder()));
    ASSERT_TRUE(WriteEncodingBlock(EncodingRecordPath(folder.folder()), encoding));
    EXPECT_EQ(ReadBytes(folder / OptionsFileName), BytesOf(options));
    EXPECT_EQ(ReadBytes(folder / EncodingFileName), BytesOf(encoding));
    EXPECT_EQ(FileCount(folder.path()), 2u);

    OptionsRecord optionsRead;
    EncodingRecord encodingRead{};
    EXPECT_TRUE(ReadOptionsBlock(optionsRead, folder.folder()));
    EXPECT_TRUE(ReadEncodingBlock(EncodingRecordPath(folder.folder()), encodingRead));
    EXPECT_EQ(std::memcmp(&optionsRead, &options, sizeof options), 0);
    EXPECT_EQ(std::memcmp(&encodingRead, &encoding, sizeof encoding), 0);
}

TEST(SettingsRecordFiles, OptionsFileReadsItsBytesThenZeros)
{
    const std::string whole = BytesOf(PatternOptions(3));
    // The record is 3196 bytes long, so 3195 is the longest short file. Even 3000 bytes reach past
    // the terminator of the last path field, which starts at 2664, so the cut files read as short
    // and not as damaged.
    const struct {
        std::size_t fileSize;
        OptionsFileRead read;
    } rows[] = {{3000, OptionsFileRead::Short},
                {3195, OptionsFileRead::Short},
                {3196, OptionsFileRead::Whole},
                {4000, OptionsFileRead::Whole}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fileSize);
        TemporaryFolder folder;
        std::string file = whole.substr(0, row.fileSize);
        // Changes only the file of 4000 bytes, whose surplus is filled with a byte that must not
        // reach the record.
        file.resize(row.fileSize, '\x5A');
        WriteBytes(folder / OptionsFileName, file);

        // Starts from another pattern, so a missing tail that is not zeroed would show.
        OptionsRecord record = PatternOptions(9);
        EXPECT_EQ(ReadOptionsFile(record, folder.folder()), row.read);
        std::string expected = whole.substr(0, std::min(row.fileSize, whole.size()));
        expected.resize(sizeof(OptionsRecord), '\0');
        EXPECT_EQ(BytesOf(record), expected);
        // The yes-or-no reader accepts only a whole file, although a short one has filled the
        // record as well.
        EXPECT_EQ(ReadOptionsBlock(record, folder.folder()), row.read == OptionsFileRead::Whole);
    }
}

TEST(SettingsRecordFiles, EncodingFileReadsAtMostTheRecordOverTheBuffer)
{
    // The record of 120 bytes and 80 foreign ones make up the file of 200, of which only the first
    // 120 may be read.
    const std::string whole = BytesOf(PatternRecord<EncodingRecord>(4)) + std::string(80, '\x5A');
    const struct {
        std::optional<std::size_t> fileSize; // none: no file
        bool result;
        std::size_t bytesRead;
    } rows[] = {{std::nullopt, false, 0}, {50, true, 50}, {120, true, 120}, {200, true, 120}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fileSize ? std::to_string(*row.fileSize) : "no file");
        TemporaryFolder folder;
        if (row.fileSize)
            WriteBytes(folder / EncodingFileName, whole.substr(0, *row.fileSize));

        EncodingRecord record;
        // Marks the buffer, so that bytes beyond the file's end can be seen to keep their old
        // value; this reader does not zero them.
        std::memset(&record, 0xEE, sizeof record);
        EXPECT_EQ(ReadEncodingBlock(EncodingRecordPath(folder.folder()), record), row.result);
        std::string expected(sizeof(EncodingRecord), '\xEE');
        expected.replace(0, row.bytesRead, whole, 0, row.bytesRead);
        EXPECT_EQ(BytesOf(record), expected);
    }
}

TEST(SettingsRecordFiles, MissingOptionsFileGivesFirstStartDefaults)
{
    TemporaryFolder folder;
    // This folder is never created, so there is no file to read. The accented letter checks that
    // the defaults are converted from UTF-8 and not copied byte by byte.
    const std::string programFolder = folder.folder() + "Vidéo/";

    // Seed 5 gives one worker, so the 4 expected below can only come from the defaults.
    OptionsRecord record = PatternOptions(5);
    EXPECT_FALSE(ReadOptionsBlock(record, programFolder));
    const GeneralOptions& options = record.generalOptions;
    EXPECT_EQ(ReadWideField(options.tempFolder), WideFromUtf8(programFolder + "temp/"));
    EXPECT_EQ(ReadWideField(options.lastOutputFolder), WideFromUtf8(programFolder + "output/"));
    EXPECT_EQ(options.workerCount, 4);
    EXPECT_EQ(options.shutdownWhenFinished, 0);
    EXPECT_EQ(options.shutdownNow, 0);
    const SkinSettings& skin = record.skinSettings;
    EXPECT_EQ(ReadWideField(skin.skinLibraryPath), u"");
    EXPECT_EQ(ReadWideField(skin.skinXmlPath), u"");
    EXPECT_EQ(skin.backgroundColor, 0xD7D7D7u);
    EXPECT_EQ(skin.edgeColor, 0x7A7A7Au);
    EXPECT_EQ(skin.textColor, 0x0B0B0Bu);
}

TEST(SettingsRecordFiles, DefaultsLeaveAFolderThatDoesNotFitEmpty)
{
    // The folder has 257 units; "temp/" makes 262 and "output/" 264, too long for the fields. An
    // empty path is expected then, not one cut short, which would name another folder.
    const OptionsRecord record = DefaultOptionsRecord("/" + std::string(255, 'a') + "/");
    EXPECT_EQ(ReadWideField(record.generalOptions.tempFolder), u"");
    EXPECT_EQ(ReadWideField(record.generalOptions.lastOutputFolder), u"");
    EXPECT_EQ(record.generalOptions.workerCount, 4);
}

// A torn write, a bad block or a hand edit: a record with any field out of its range reads
// as the defaults and never as what its bytes say (a power-off asked for, a path without
// its end). The file itself is left as it is.
TEST(SettingsRecordFiles, RecordWithAFieldOutOfItsRangeReadsAsTheDefaults)
{
    const std::string sound = BytesOf(PatternOptions(3));
    // Overwrites bytes of a copy in place and keeps the length, so each row differs from the sound
    // record only in the field it names.
    const auto patched = [&sound](std::size_t offset, const std::string& bytes) {
        return std::string(sound).replace(offset, bytes.size(), bytes);
    };
    // Fills a path field to its last unit with 0x4141, leaving no room for a terminator.
    const std::string unended(2 * PathFieldUnits, 'A');
    // The empty file counts as all zeros, and its named fault is the worker count, which starts at
    // 1.
    const struct {
        const char* what;
        std::string file;
        const char* fault; // nullptr: whichever field comes first
    } rows[] = {
        {"a junk sector at 512", WithJunkSector(sound, 512), nullptr},
        {"random bytes", RandomBytes(sizeof(OptionsRecord), 82), nullptr},
        {"empty file", "", "workerCount"},
        {"flag byte 2", patched(522, "\x02"), "shutdownWhenFinished"},
        {"shutdownNow 2", patched(544, Int32Bytes(2)), "shutdownNow"},
        {"listView 2", patched(548, Int32Bytes(2)), "listView"},
        {"sortOrder 3", patched(552, Int32Bytes(3)), "sortOrder"},
        {"sortKey -1", patched(556, Int32Bytes(-1)), "sortKey"},
        {"workerCount 0", patched(2140, Int32Bytes(0)), "workerCount"},
        {"workerCount 6", patched(2140, Int32Bytes(6)), "workerCount"},
        {"tempFolder without its end", patched(0, unended), "tempFolder"},
        {"lastOutputFolder without its end", patched(1602, unended), "lastOutputFolder"},
        {"skinLibraryPath without its end", patched(2144, unended), "skinLibraryPath"},
        {"skinXmlPath without its end", patched(2664, unended), "skinXmlPath"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TemporaryFolder folder;
        WriteBytes(folder / OptionsFileName, row.file);

        OptionsRecord record = PatternOptions(9);
        EXPECT_EQ(ReadOptionsFile(record, folder.folder()), OptionsFileRead::Damaged);
        EXPECT_EQ(BytesOf(record), BytesOf(DefaultOptionsRecord(folder.folder())));
        EXPECT_FALSE(ReadOptionsBlock(record, folder.folder()));
        EXPECT_EQ(ReadBytes(folder / OptionsFileName), row.file);

        // ReadOptionsFile has already put the defaults in place of the damaged bytes, so the
        // stored image is rebuilt here, zeros after a short file included, to ask which field is
        // at fault.
        OptionsRecord asStored{};
        std::memcpy(&asStored, row.file.data(), std::min(row.file.size(), sizeof asStored));
        const std::optional<std::string> fault = OptionsRecordFault(asStored);
        ASSERT_TRUE(fault);
        // In the junk and random rows several fields may be bad, so only the presence of a fault
        // is checked.
        if (row.fault) {
            EXPECT_EQ(*fault, row.fault);
        }
    }
    // The unpatched record has no fault, which shows that the faults above come from the patches.
    EXPECT_FALSE(OptionsRecordFault(PatternOptions(3)));
}

TEST(SettingsRecordFiles, RefusedWritesCreateNothing)
{
    TemporaryFolder folder;
    const OptionsRecord options = PatternOptions(6);
    const auto encoding = PatternRecord<EncodingRecord>(7);
    EXPECT_FALSE(WriteOptionsBlock(options, folder.folder() + "missing/"));
    EXPECT_FALSE(WriteOptionsBlock(options, folder.path().string()));
    EXPECT_FALSE(WriteEncodingBlock(EncodingRecordPath(folder.folder() + "missing/"), encoding));
    // The byte 0xFF occurs in no UTF-8 text, so this name is not a valid path text.
    EXPECT_FALSE(WriteEncodingBlock(folder.folder() + "qve\xFFoptions.dat", encoding));
    // This path names the folder itself, which cannot be replaced by a file.
    EXPECT_FALSE(WriteEncodingBlock(folder.folder(), encoding));
    EXPECT_EQ(FileCount(folder.path()), 0u);
}

TEST(SettingsRecordFiles, ShortWriteFailsAndKeepsTheOldFile)
{
    TemporaryFolder folder;
    const OptionsRecord oldOptions = PatternOptions(10);
    const auto oldEncoding = PatternRecord<EncodingRecord>(11);
    ASSERT_TRUE(WriteOptionsBlock(oldOptions, folder.folder()));
    ASSERT_TRUE(WriteEncodingBlock(EncodingRecordPath(folder.folder()), oldEncoding));
    {
        // 100 bytes is less than either record, 3196 and 120, so neither can be written whole. The
        // braces end the limit before the files are examined.
        const FileSizeLimit limit(100);
        EXPECT_FALSE(WriteOptionsBlock(PatternOptions(12), folder.folder()));
        EXPECT_FALSE(WriteEncodingBlock(EncodingRecordPath(folder.folder()), PatternRecord<EncodingRecord>(13)));
    }
    // The refused records had other seeds, so even a partial overwrite would change these bytes.
    EXPECT_EQ(ReadBytes(folder / OptionsFileName), BytesOf(oldOptions));
    EXPECT_EQ(ReadBytes(folder / EncodingFileName), BytesOf(oldEncoding));
    // Still two files: the failed writes must not leave a half-written one beside them.
    EXPECT_EQ(FileCount(folder.path()), 2u);
}

} // namespace
