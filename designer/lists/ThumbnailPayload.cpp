/*
 * Carries a thumbnail record through a drag as raw bytes and rebuilds it on the other side. The
 * reader checks type and exact size before copying, then terminates the three path fields.
 */
#include "designer/lists/ThumbnailPayload.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <cstring>

namespace {

QString MimeType()
{
    return QString::fromLatin1(kThumbnailItemMimeType);
}

template <std::size_t N> void EndInside(char16_t (&field)[N])
{
    field[N - 1] = u'\0';
}

} // namespace

QMimeData* MakeThumbnailPayload(const ThumbnailItem& item)
{
    auto* data = new QMimeData;
    // The explicit size keeps zero bytes inside the record from ending the copy early, and the
    // array holds its own copy of the item.
    data->setData(MimeType(), QByteArray(reinterpret_cast<const char*>(&item), sizeof item));
    return data;
}

bool HasThumbnailPayload(const QMimeData& data)
{
    return data.hasFormat(MimeType());
}

std::optional<ThumbnailItem> ReadThumbnailPayload(const QMimeData& data)
{
    if (!HasThumbnailPayload(data))
        return std::nullopt;
    const QByteArray bytes = data.data(MimeType());
    if (bytes.size() != static_cast<qsizetype>(sizeof(ThumbnailItem)))
        return std::nullopt;
    ThumbnailItem item;
    // Copying the bytes avoids relying on the alignment of the array's buffer.
    std::memcpy(&item, bytes.constData(), sizeof item);
    EndInside(item.image);
    EndInside(item.source);
    EndInside(item.video);
    return item;
}
