/*
 * Keeps a resource file registered with Qt while pictures are taken from it. load() checks the
 * bytes and registers them under a fresh root; a non-empty m_root marks the library as loaded.
 * resource() reads through that root, and picture() decodes what resource() returns.
 */
#include "controls/SkinResourceLibrary.h"

#include "controls/ResourceFileCheck.h"
#include "controls/SkinGlobals.h"
#include "controls/SkinPicturePlaces.h"
#include "platform/WholeFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QResource>

#include <atomic>
#include <optional>
#include <utility>

namespace {

// Every load gets a root of its own, so two windows may hold two skins at once.
QString NextMapRoot()
{
    // Atomic, so loads on two threads never draw the same number.
    static std::atomic<int> counter{0};
    return QStringLiteral("/qvskin/%1").arg(++counter);
}

} // namespace

SkinResourceLibrary::~SkinResourceLibrary()
{
    free();
}

bool SkinResourceLibrary::load(const std::string& path)
{
    // Freed first, so a failed load leaves nothing loaded instead of the earlier skin.
    free();
    if (path.empty())
        return false;
    QString file = QString::fromStdString(path);
    if (QFileInfo(file).isRelative())
        file = QString::fromStdString(g_programFolder) + file;
    // Registered from the bytes that were checked, so a file changed meanwhile is never read.
    std::optional<std::string> bytes = ReadWholeFile(file.toStdString(), kMaxResourceFileBytes);
    if (!bytes || !IsSoundResourceFile(*bytes))
        return false;
    const QString root = NextMapRoot();
    if (!QResource::registerResource(reinterpret_cast<const uchar*>(bytes->data()), root))
        return false;
    m_bytes = std::move(*bytes);
    m_root = root;
    return true;
}

void SkinResourceLibrary::free()
{
    // Makes a repeated call, such as the destructor's, harmless.
    if (!isLoaded())
        return;
    // Qt reads the bytes in place, so they are unregistered before being cleared.
    QResource::unregisterResource(reinterpret_cast<const uchar*>(m_bytes.data()), m_root);
    m_bytes.clear();
    m_root.clear();
}

QByteArray SkinResourceLibrary::resource(int id, SkinResourceKind kind) const
{
    if (!isLoaded())
        return {};
    // Under root /qvskin/1, bitmap 221 is ":/qvskin/1/bitmap/221.bmp".
    QFile file(QStringLiteral(":") + m_root + QStringLiteral("/") + ResourceName(id, kind));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QImage SkinResourceLibrary::picture(int id, SkinResourceKind kind) const
{
    QByteArray bytes = resource(id, kind);
    if (bytes.isEmpty())
        return {};
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, kind == SkinResourceKind::Jpeg ? "JPEG" : "BMP");
    if (!SkinResourceBound(id, kind).holds(reader.size()))
        return {};
    return reader.read();
}
