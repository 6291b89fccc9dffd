#pragma once

#include "designer/lists/ThumbnailItem.h"

#include <optional>

class QMimeData;

// A thumbnail dragged from a list to the canvas travels as a copy of its record, the
// record's 1612 bytes under a MIME type of the designer's own.
inline constexpr char kThumbnailItemMimeType[] = "application/x-qvdiscoria-thumbnailitem";

// New data holding a copy of the item; the drag that carries it takes ownership.
QMimeData* MakeThumbnailPayload(const ThumbnailItem& item);
// Whether the data offers a thumbnail: the drop cursor shows copy for it.
bool HasThumbnailPayload(const QMimeData& data);
// The carried record: none unless the data holds exactly one record under the type. Its
// paths end inside their fields whatever the sender wrote.
std::optional<ThumbnailItem> ReadThumbnailPayload(const QMimeData& data);
