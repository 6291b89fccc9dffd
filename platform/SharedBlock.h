#pragma once

#include "platform/FileDescriptor.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The sizes a block of one kind is made with: one to maxRecords whole records of
// recordSize bytes. A block of one fixed layout is one record of that layout's size.
struct SharedBlockSize {
    std::size_t recordSize = 0;
    std::size_t maxRecords = 1;

    bool fits(std::uintmax_t size) const;
};

// Why SharedBlock::Create gave no block.
enum class SharedBlockRefusal {
    None,
    InUse, // a block of that name has a creator that still lives
    Failed, // the name does not fit, or the system made no block
};

// A named block of shared memory that a parent creates and its worker opens by name.
// The name maps to the POSIX object "/qv.<uid>.<name>" with every character outside
// [A-Za-z0-9._-] replaced by '_'. The creator unlinks the name when it closes the
// block (unless a newer block took the name meanwhile), so a worker that re-opens its
// block by name learns that its parent gave up. The creator holds a shared file lock on
// its block while it lives, so a block whose creator was killed is known by its free lock.
class SharedBlock {
public:
    ~SharedBlock();
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;

    // Creates a zero-filled block of the given size exclusively, readable and writable by
    // this user alone. A block of that name whose creator has gone is replaced; one whose
    // creator lives is never taken over. Null on failure, with the reason in refusal.
    static std::unique_ptr<SharedBlock> Create(const std::string& name, std::size_t size,
                                               SharedBlockRefusal* refusal = nullptr);
    // Opens an existing block of one of the expected sizes. The names lie in a folder
    // every account writes to, so a block is refused unless this user owns it, no other
    // account may open it, and its size, read from the open object, fits: another
    // account could otherwise shrink it under the mapping and end this process. Null when
    // there is no such block, or a refused one.
    static std::unique_ptr<SharedBlock> Open(const std::string& name, SharedBlockSize expected);

    // Unlinks this user's blocks whose creators have gone without closing them, so that
    // workers they had started learn that no one waits for them any more.
    static void UnlinkOrphans();
    // Unlinks every block this process created and has not closed, for an end that leaves
    // their owners behind (a request to end that no event loop took, an exit that cannot wait
    // for them): nothing of the program stays in /dev/shm, and workers that re-open their
    // blocks learn that no one waits for them any more. Any thread may call it.
    static void UnlinkOwn();

    // The POSIX object name a block name maps to; empty when it would not fit in one
    // file name (NAME_MAX), since cutting it could make two names meet.
    static std::string ObjectName(const std::string& name);

    void* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    bool isCreator() const { return m_creator; }

    template <typename Layout> Layout* as() const
    {
        return m_size >= sizeof(Layout) ? static_cast<Layout*>(m_data) : nullptr;
    }

private:
    SharedBlock(std::string objectName, void* data, std::size_t size, FileDescriptor creatorLock, dev_t device,
                ino_t inode);

    std::string m_objectName;
    void* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_creator = false;
    // The creator's descriptor of its block, which holds the lock.
    FileDescriptor m_creatorLock;
    // Identity of the object, so the creator unlinks only its own block and never a
    // newer one that another creator made under the same name.
    dev_t m_device = 0;
    ino_t m_inode = 0;
};
