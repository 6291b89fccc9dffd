#include "common/SettingsRecordFiles.h"

#include "platform/WholeFile.h"
#include "platform/WideText.h"

#include <cerrno>
#include <string>

namespace {

template <std::size_t N> void ForceFieldEnd(char16_t (&field)[N])
{
    if (ReadWideField(field).size() == N)
        field[N - 1] = u'\0';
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

bool ReadOptionsBlock(OptionsRecord& record, const std::string& programFolder)
{
    record = OptionsRecord{};
    const long count = ReadFilePrefix(OptionsRecordPath(programFolder), &record, sizeof record);
    if (count < 0) {
        record = DefaultOptionsRecord(programFolder);
        return false;
    }
    ForceFieldEnd(record.generalOptions.tempFolder);
    ForceFieldEnd(record.generalOptions.lastOutputFolder);
    ForceFieldEnd(record.skinSettings.skinLibraryPath);
    ForceFieldEnd(record.skinSettings.skinXmlPath);
    return count == static_cast<long>(sizeof record);
}

bool WriteOptionsBlock(const OptionsRecord& record, const std::string& programFolder)
{
    if (programFolder.empty() || programFolder.back() != '/') {
        errno = EINVAL;
        return false;
    }
    return WriteWholeFile(OptionsRecordPath(programFolder), &record, sizeof record);
}

bool ReadEncodingBlock(const std::string& path, EncodingRecord& record)
{
    return ReadFilePrefix(path, &record, sizeof record) >= 0;
}

bool WriteEncodingBlock(const std::string& path, const EncodingRecord& record)
{
    return WriteWholeFile(path, &record, sizeof record);
}
