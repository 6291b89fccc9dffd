/*
 * Reads and writes the options and encoding records as raw bytes. An options file passes through
 * OptionsRecordFault before a caller sees its values, and a missing or faulty one is replaced in
 * memory by the defaults. The encoding record gets no such check, so its callers must judge the
 * values themselves.
 */
#include "common/SettingsRecordFiles.h"

#include "platform/WholeFile.h"
#include "platform/WideText.h"

#include <cerrno>
#include <string>

namespace {

template <std::size_t N> bool FieldEnds(const char16_t (&field)[N])
{
    // A path of 259 units passes; with all 260 units in use there is no room for the zero unit,
    // and the field fails.
    return ReadWideField(field).size() < N;
}

bool IsFlag(std::int32_t value)
{
    return value == 0 || value == 1;
}

} // namespace

std::string OptionsRecordPath(const std::string& programFolder)
{
    return programFolder + OptionsFileName;
}

std::string EncodingRecordPath(const std::string& programFolder)
{
    return programFolder + EncodingFileName;
}

OptionsFileRead ReadOptionsFile(OptionsRecord& record, const std::string& programFolder)
{
    // Zeroed first because a short file overwrites just the bytes it has.
    record = OptionsRecord{};
    const long count = ReadFilePrefix(OptionsRecordPath(programFolder), &record, sizeof record);
    if (count < 0) {
        record = DefaultOptionsRecord(programFolder);
        return OptionsFileRead::Missing;
    }
    // The check runs on short files too. One that ends before workerCount, at offset 2140, leaves
    // that field 0 and so counts as Damaged; one cut right after it, at 2144 bytes, can still be
    // Short, with empty skin paths and zero colours.
    if (OptionsRecordFault(record)) {
        record = DefaultOptionsRecord(programFolder);
        return OptionsFileRead::Damaged;
    }
    return count == static_cast<long>(sizeof record) ? OptionsFileRead::Whole : OptionsFileRead::Short;
}

bool ReadOptionsBlock(OptionsRecord& record, const std::string& programFolder)
{
    return ReadOptionsFile(record, programFolder) == OptionsFileRead::Whole;
}

std::optional<std::string> OptionsRecordFault(const OptionsRecord& record)
{
    const GeneralOptions& options = record.generalOptions;
    const SkinSettings& skin = record.skinSettings;
    // The order of the rows decides which field is named when several are bad. Tip fields, colours
    // and reserved bytes have no row, so any value passes there.
    const struct {
        const char* field;
        bool sound;
    } checks[] = {
        {"tempFolder", FieldEnds(options.tempFolder)},
        {"convertStdMpeg", IsFlag(options.convertStdMpeg)},
        {"showTips", IsFlag(options.showTips)},
        {"shutdownWhenFinished", IsFlag(options.shutdownWhenFinished)},
        {"autoCheckVersion", IsFlag(options.autoCheckVersion)},
        {"ejectAfterBurn", IsFlag(options.ejectAfterBurn)},
        {"shutdownNow", IsFlag(options.shutdownNow)},
        {"listView", options.listView == ListView::Detail || options.listView == ListView::Brief},
        {"sortOrder", options.sortOrder >= SortOrder::Ascending && options.sortOrder <= SortOrder::None},
        {"sortKey", options.sortKey == SortKey::FileType || options.sortKey == SortKey::FileName},
        {"lastOutputFolder", FieldEnds(options.lastOutputFolder)},
        {"workerCount", options.workerCount >= 1 && options.workerCount <= kMostConversionWorkers},
        {"skinLibraryPath", FieldEnds(skin.skinLibraryPath)},
        {"skinXmlPath", FieldEnds(skin.skinXmlPath)},
    };
    for (const auto& check : checks)
        if (!check.sound)
            return check.field;
    return std::nullopt;
}

bool WriteOptionsBlock(const OptionsRecord& record, const std::string& programFolder)
{
    // Without the slash the name would run into the folder's: "/opt/qv" would give
    // "/opt/qvqvoptions.mps". No system call has failed at this point, so errno is set by hand.
    if (programFolder.empty() || programFolder.back() != '/') {
        errno = EINVAL;
        return false;
    }
    return WriteMarkedWholeFile(OptionsRecordPath(programFolder), &record, sizeof record);
}

bool ReadEncodingBlock(const std::string& path, EncodingRecord& record)
{
    return ReadFilePrefix(path, &record, sizeof record) >= 0;
}

bool WriteEncodingBlock(const std::string& path, const EncodingRecord& record)
{
    return WriteMarkedWholeFile(path, &record, sizeof record);
}
