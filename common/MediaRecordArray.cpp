/*
 * Lays the records of one load over a shared block and hands out pointers into it. The creating
 * process checks the paths, makes the block and fills in each sourcePath; another process opens
 * the block by name and reaches the same records by index. The array owns the block, so a
 * moved-from array has none and must not be asked for records.
 */
#include "common/MediaRecordArray.h"

#include "platform/SharedBlock.h"
#include "platform/WideText.h"

#include <cstring>

RecordPathFault CheckRecordPath(std::string_view path)
{
    if (!IsValidUtf8(path))
        return RecordPathFault::NotUtf8;
    // Counts UTF-16 units, not bytes: 259 pass and 260 fail, which leaves room for the closing
    // zero.
    if (WideFromUtf8(path).size() >= kMediaPathUnits)
        return RecordPathFault::TooLong;
    return RecordPathFault::None;
}

MediaRecordArray::MediaRecordArray(std::unique_ptr<SharedBlock> block)
    : m_block(std::move(block))
{
}
// Defaulted here because the header only declares SharedBlock, and unique_ptr needs the complete
// type to delete it.
MediaRecordArray::~MediaRecordArray() = default;
MediaRecordArray::MediaRecordArray(MediaRecordArray&&) noexcept = default;
MediaRecordArray& MediaRecordArray::operator=(MediaRecordArray&&) noexcept = default;

std::unique_ptr<MediaRecordArray> MediaRecordArray::Create(const std::string& name,
                                                           const std::vector<std::string>& sourcePaths,
                                                           SharedBlockRefusal* refusal)
{
    if (sourcePaths.size() > kMaxLoadFiles)
        return nullptr;
    for (const std::string& path : sourcePaths) {
        if (CheckRecordPath(path) != RecordPathFault::None)
            return nullptr;
    }
    std::unique_ptr<SharedBlock> block = SharedBlock::Create(name, MediaRecordArraySize(sourcePaths.size()), refusal);
    if (!block)
        return nullptr;
    std::unique_ptr<MediaRecordArray> array(new MediaRecordArray(std::move(block)));
    for (std::size_t i = 0; i < sourcePaths.size(); ++i) {
        if (!WriteWideField(array->record(i)->sourcePath, WideFromUtf8(sourcePaths[i])))
            return nullptr;
    }
    return array;
}

std::unique_ptr<MediaRecordArray> MediaRecordArray::Open(const std::string& name)
{
    // The second number comes to 1001: kMaxLoadFiles plus the extra file's worth.
    std::unique_ptr<SharedBlock> block = SharedBlock::Open(
        name, {kMediaRecordArrayBytesPerFile, MediaRecordArraySize(kMaxLoadFiles) / kMediaRecordArrayBytesPerFile});
    if (!block)
        return nullptr;
    return std::unique_ptr<MediaRecordArray>(new MediaRecordArray(std::move(block)));
}

std::size_t MediaRecordArray::capacity() const
{
    // Exceeds the file count: 5808 bytes for one file hold three records of 1640, so a walk must
    // stop at the empty sourcePath.
    return m_block->size() / kMediaRecordSpacing;
}

MediaRecord* MediaRecordArray::record(std::size_t index) const
{
    if (index >= capacity())
        return nullptr;
    return reinterpret_cast<MediaRecord*>(static_cast<unsigned char*>(m_block->data()) + index * kMediaRecordSpacing);
}

MediaRecord PrivateMediaRecordCopy(const MediaRecord& shared)
{
    MediaRecord copy;
    std::memcpy(&copy, &shared, sizeof copy);
    // Terminated in the copy, where no other process can overwrite the zeros afterwards.
    copy.thumbnailPath[kMediaPathUnits - 1] = u'\0';
    copy.sourcePath[kMediaPathUnits - 1] = u'\0';
    copy.fileName[kMediaPathUnits - 1] = u'\0';
    copy.inPreview = 0;
    copy.previewPaused = 0;
    copy.probed = 0;
    return copy;
}
