/*
 * Writes one "Source Filter" value per supported extension into the program folder's key store,
 * then removes the ".mkv" key. The results of the store calls are not looked at, so a row that
 * fails does not keep the later ones from being tried.
 */
#include "common/RegisterSourceFilters.h"

#include "platform/KeyStore.h"

#include <array>

namespace {

constexpr char kSourceFilterValue[] = "Source Filter";

struct SourceFilterRow {
    const char* extension;
    const char* classId;
};

// The media filter that reads each extension, written at every start and by the filter
// setup tool's "FALSE".
constexpr std::array<SourceFilterRow, 11> kSourceFilterTable = {{
    {".mov", "{3CCC052E-BDEE-408A-BEA7-90914EF2964B}"},
    {".mp4", "{3CCC052E-BDEE-408A-BEA7-90914EF2964B}"},
    {".mpg", "{1365BE7A-C86A-473C-9A41-C0A6E82C9FA3}"},
    {".vob", "{1365BE7A-C86A-473C-9A41-C0A6E82C9FA3}"},
    {".ts", "{1365BE7A-C86A-473C-9A41-C0A6E82C9FA3}"},
    {".mts", "{1365BE7A-C86A-473C-9A41-C0A6E82C9FA3}"},
    {".m2ts", "{1365BE7A-C86A-473C-9A41-C0A6E82C9FA3}"},
    {".flv", "{C9ECE7B3-1D8E-41F5-9F24-B255DF16C087}"},
    {".f4v", "{C9ECE7B3-1D8E-41F5-9F24-B255DF16C087}"},
    {".m4v", "{C9ECE7B3-1D8E-41F5-9F24-B255DF16C087}"},
    {".ogg", "{55DA30FC-F16B-49FC-BAA5-AE59FC65F82D}"},
}};

} // namespace

void RegisterSourceFilters(const std::string& programFolder)
{
    KeyStore store(programFolder);
    // The ".mov" row, for example, goes to the key "HKEY_CLASSES_ROOT\Media Type\Extensions\.mov".
    // A new extension needs just a table row, with its leading dot.
    for (const SourceFilterRow& row : kSourceFilterTable)
        store.writeString(kMediaTypeExtensionsKey + std::string(row.extension), kSourceFilterValue, row.classId);
    store.deleteKey(kMediaTypeExtensionsKey + std::string(".mkv"));
}
