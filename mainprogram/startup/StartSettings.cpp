/*
 * Prepares the settings at a start. ReadStartOptions loads the options and reports how the read
 * went; KeepDamagedSettingsAside takes the caller's word on the options file but lets the key
 * store judge itself, then joins what happened to each into one sentence.
 */
#include "mainprogram/startup/StartSettings.h"

#include "platform/DamagedFileAside.h"
#include "platform/KeyStore.h"

#include <cerrno>
#include <cstring>
#include <vector>

OptionsFileRead ReadStartOptions(OptionsRecord& record, const std::string& programFolder)
{
    const OptionsFileRead read = ReadOptionsFile(record, programFolder);
    // Cleared whatever the read returned, so a stored 1 cannot carry over.
    record.generalOptions.shutdownNow = 0;
    return read;
}

std::optional<std::string> KeepDamagedSettingsAside(const std::string& programFolder, bool optionsDamaged)
{
    std::vector<std::string> fates;
    if (optionsDamaged) {
        const std::string path = OptionsRecordPath(programFolder);
        const std::optional<std::string> copy = KeepDamagedFileAside(path);
        fates.push_back(copy ? "\"" + path + "\" is kept as \"" + *copy + "\""
                             : "\"" + path + "\" could not be kept aside (" + std::strerror(errno) + ")");
    }
    if (const std::optional<std::string> copy = KeyStore(programFolder).keepAsideWhenDamaged())
        fates.push_back("\"" + programFolder + KeyStore::FileName + "\" is kept as \"" + *copy + "\"");
    if (fates.empty())
        return std::nullopt;
    std::string note = fates.size() == 1
        ? "A settings file was damaged and Qv Discoria starts with its default settings: "
        : "Settings files were damaged and Qv Discoria starts with its default settings: ";
    // Two fates read as "Settings files were damaged ...: A, B."; a single one has no comma.
    for (std::size_t i = 0; i < fates.size(); ++i)
        note += (i == 0 ? "" : ", ") + fates[i];
    return note + ".";
}
