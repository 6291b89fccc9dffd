/*
 * Reads the whole source into memory before the target is touched, so a source that cannot be read
 * leaves the target as it was.
 */
#include "menuproject/FileCopy.h"

#include "platform/WholeFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

bool CopyFileReplacing(const std::string& source, const std::string& target)
{
    QFile file(QString::fromStdString(source));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even after an error, so the error state has to be asked for.
    if (file.error() != QFileDevice::NoError)
        return false;
    return WriteWholeFile(target, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
