/*
 * Picks the stock picture of a button kind by listing the kind's folder in name order and
 * returning the first usable path.
 */
#include "designer/canvas/GetDefaultOperatedButtonImage.h"

#include "menuproject/OperatedButton.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QString>
#include <QStringList>

std::string GetDefaultOperatedButtonImage(const std::string& hostFolder, std::int32_t kind)
{
    // Checked before the folder name is built, so a kind out of range touches no folder.
    if (kind < 0 || kind > kBackButtonKind)
        return {};
    const std::string folder = ButtonImageFolder(hostFolder, kind);
    QDir directory(QString::fromStdString(folder));
    directory.setNameFilters({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.bmp"),
                              QStringLiteral("*.png"), QStringLiteral("*.tiff")});
    directory.setFilter(QDir::Files | QDir::Hidden);
    directory.setSorting(QDir::Name);
    // A missing folder gives an empty list and so the empty result. The name is appended directly,
    // so folder has to end with a separator.
    for (const QString& name : directory.entryList()) {
        const std::string path = folder + name.toStdString();
        // Regular files only: a link to a folder or a pipe is no picture.
        if (IsExistingFile(path))
            return path;
    }
    return {};
}
