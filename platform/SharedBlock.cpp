#include "platform/SharedBlock.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <utility>

namespace {

bool IsPortableNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
        || c == '.' || c == '_' || c == '-';
}

void* MapShared(int descriptor, std::size_t size)
{
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    return data == MAP_FAILED ? nullptr : data;
}

// Only this user can resize or replace the object: no other account may open it.
bool IsPrivateToThisUser(const struct stat& status)
{
    return S_ISREG(status.st_mode) && status.st_uid == geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

} // namespace

bool SharedBlockSize::fits(std::uintmax_t size) const
{
    // An empty object is still being made by its creator.
    return recordSize > 0 && size > 0 && size % recordSize == 0 && size / recordSize <= maxRecords;
}

std::string SharedBlock::ObjectName(const std::string& name)
{
    std::string objectName = "/qv." + std::to_string(getuid()) + ".";
    for (char c : name)
        objectName += IsPortableNameCharacter(c) ? c : '_';
    // The object is a file under /dev/shm: everything after the slash is one file name.
    if (objectName.size() - 1 > NAME_MAX)
        return {};
    return objectName;
}

std::unique_ptr<SharedBlock> SharedBlock::Create(const std::string& name, std::size_t size)
{
    const std::string objectName = ObjectName(name);
    if (objectName.empty() || size == 0
        || size > static_cast<std::size_t>(std::numeric_limits<off_t>::max()))
        return nullptr;

    // A block left behind by a creator that died is replaced, never reused.
    shm_unlink(objectName.c_str());
    const int descriptor = shm_open(objectName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (descriptor < 0)
        return nullptr;

    struct stat status {};
    void* data = nullptr;
    if (ftruncate(descriptor, static_cast<off_t>(size)) == 0 && fstat(descriptor, &status) == 0)
        data = MapShared(descriptor, size);
    close(descriptor);
    if (!data) {
        shm_unlink(objectName.c_str());
        return nullptr;
    }
    return std::unique_ptr<SharedBlock>(
        new SharedBlock(objectName, data, size, true, status.st_dev, status.st_ino));
}

std::unique_ptr<SharedBlock> SharedBlock::Open(const std::string& name, SharedBlockSize expected)
{
    const std::string objectName = ObjectName(name);
    if (objectName.empty())
        return nullptr;
    const int descriptor = shm_open(objectName.c_str(), O_RDWR, 0);
    if (descriptor < 0)
        return nullptr;

    // The size checked here is the size mapped; no later reading of it is trusted.
    struct stat status {};
    std::size_t size = 0;
    void* data = nullptr;
    if (fstat(descriptor, &status) == 0 && IsPrivateToThisUser(status) && status.st_size > 0
        && expected.fits(static_cast<std::uintmax_t>(status.st_size))) {
        size = static_cast<std::size_t>(status.st_size);
        data = MapShared(descriptor, size);
    }
    close(descriptor);
    if (!data)
        return nullptr;
    return std::unique_ptr<SharedBlock>(new SharedBlock(objectName, data, size, false, status.st_dev, status.st_ino));
}

SharedBlock::SharedBlock(std::string objectName, void* data, std::size_t size, bool creator,
                         dev_t device, ino_t inode)
    : m_objectName(std::move(objectName))
    , m_data(data)
    , m_size(size)
    , m_creator(creator)
    , m_device(device)
    , m_inode(inode)
{
}

SharedBlock::~SharedBlock()
{
    munmap(m_data, m_size);
    if (!m_creator)
        return;
    const int current = shm_open(m_objectName.c_str(), O_RDONLY, 0);
    if (current < 0)
        return;
    struct stat status {};
    const bool ours = fstat(current, &status) == 0 && status.st_dev == m_device && status.st_ino == m_inode;
    close(current);
    if (ours)
        shm_unlink(m_objectName.c_str());
}
