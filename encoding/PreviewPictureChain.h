#pragma once

#include "encoding/TargetSettings.h"
#include "media/PreviewPlayer.h"

#include <QSize>

#include <optional>
#include <string>

struct EncodingRecord;

// The preview's picture as the conversion will make it: the title's frames through the
// output's size, borders and pixel shape, shown with square pixels. A record with a
// negative frame width or height keeps the source's picture.
class PreviewPictureChain {
public:
    explicit PreviewPictureChain(const EncodingRecord& record);

    std::string operator()(const PreviewPlayer::PictureShape& shape) const;
    // The size of the pictures the chain gives for frames of that shape.
    QSize displaySize(const PreviewPlayer::PictureShape& shape) const;

private:
    std::optional<TargetSettings> m_target;
};
