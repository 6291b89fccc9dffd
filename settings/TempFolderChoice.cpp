/*
 * Checks a typed temp folder from its text to the disk: the text's form first, then the folder's
 * existence or creation, then whether the program may empty it. A text that fails the first step
 * touches nothing on the disk.
 */
#include "settings/TempFolderChoice.h"

#include "common/OptionsRecord.h"
#include "controls/helpers/PathHelpers.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// An unpaired surrogate has no UTF-8 form, so the folder made on disk would not match the name
// kept in the record.
bool IsWholeUtf16(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (unit.isSurrogate())
            return false;
    }
    return true;
}

} // namespace

QString FolderWithSeparator(const QString& path)
{
    // An empty text stays empty instead of becoming "/".
    return path.isEmpty() || path.endsWith(u'/') ? path : path + u'/';
}

TempFolderChoice ChooseTempFolder(const QString& text)
{
    const QString folder = FolderWithSeparator(text);
    // The record's field holds the folder with its terminating zero; nothing is cut to fit.
    if (folder.isEmpty() || !folder.startsWith(u'/') || !IsWholeUtf16(folder)
        || static_cast<std::size_t>(folder.size()) + 1 > PathFieldUnits)
        return {TempFolderVerdict::CannotCreate, {}};
    const std::string path = folder.toStdString();
    struct stat status { };
    // stat follows links, so a link to a folder passes as a folder.
    const bool existed = stat(path.c_str(), &status) == 0;
    if (existed && !S_ISDIR(status.st_mode))
        return {TempFolderVerdict::CannotCreate, {}};
    if (!existed && mkdir(path.c_str(), 0777) != 0)
        return {TempFolderVerdict::CannotCreate, {}};
    if (!CanEmptyFolder(path)) {
        if (!existed)
            rmdir(path.c_str());
        return {TempFolderVerdict::Refused, {}};
    }
    return {TempFolderVerdict::Accepted, folder.toStdU16String()};
}
