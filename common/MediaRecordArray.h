#pragma once

#include "common/MediaRecord.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SharedBlock;
enum class SharedBlockRefusal;

// Why a source path cannot go into a record; None when it can.
enum class RecordPathFault { None, NotUtf8, TooLong };

// A path fits sourcePath when it is valid UTF-8 and at most 259 UTF-16 units long.
RecordPathFault CheckRecordPath(std::string_view path);

// The record array of one load in shared memory: record i at i * 1640 bytes, and always
// one record with an empty sourcePath after the last file, which ends each worker's walk.
class MediaRecordArray {
public:
    ~MediaRecordArray();
    MediaRecordArray(MediaRecordArray&&) noexcept;
    MediaRecordArray& operator=(MediaRecordArray&&) noexcept;

    // Creates the zero-filled block for the given paths and writes each into the
    // sourcePath of its record. Null when the block cannot be made, there are more than
    // kMaxLoadFiles paths, or a path does not pass CheckRecordPath (refuse those first: a
    // record left empty would end the walks); refusal says why the block was not made.
    static std::unique_ptr<MediaRecordArray>
    Create(const std::string& name, const std::vector<std::string>& sourcePaths, SharedBlockRefusal* refusal = nullptr);
    // Opens the block a parent made; null when there is none or it has no size a load gives.
    static std::unique_ptr<MediaRecordArray> Open(const std::string& name);

    // Records that lie wholly inside the block.
    std::size_t capacity() const;
    // Null beyond the block.
    MediaRecord* record(std::size_t index) const;

private:
    explicit MediaRecordArray(std::unique_ptr<SharedBlock> block);
    std::unique_ptr<SharedBlock> m_block;
};

// The main program's private copy of a shared record: the path fields are forced to end
// within their 260 units, whatever the other process left there, and the preview and
// probe flags are cleared.
MediaRecord PrivateMediaRecordCopy(const MediaRecord& shared);
