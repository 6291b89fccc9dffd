#include "platform/SharedBlock.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <utility>

namespace {

bool IsPortableNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
        || c == '-';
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

// Where the system keeps the objects of shm_open.
constexpr char kObjectFolder[] = "/dev/shm";

// Whether the name still stands for that object, and not for a newer one made under it.
bool IsObject(const std::string& objectName, dev_t device, ino_t inode)
{
    const FileDescriptor current(shm_open(objectName.c_str(), O_RDONLY, 0));
    struct stat status { };
    return current.isOpen() && fstat(current.get(), &status) == 0 && status.st_dev == device && status.st_ino == inode;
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
    if (objectName.empty() || size == 0 || size > static_cast<std::size_t>(std::numeric_limits<off_t>::max()))
        return nullptr;

    // A block left behind by a creator that died is replaced, never reused.
    shm_unlink(objectName.c_str());
    FileDescriptor descriptor(shm_open(objectName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600));
    if (!descriptor.isOpen())
        return nullptr;

    // Locked before it has a size: a block with a size and a free lock has lost its creator.
    struct stat status { };
    void* data = nullptr;
    if (flock(descriptor.get(), LOCK_SH) == 0 && ftruncate(descriptor.get(), static_cast<off_t>(size)) == 0
        && fstat(descriptor.get(), &status) == 0)
        data = MapShared(descriptor.get(), size);
    if (!data) {
        shm_unlink(objectName.c_str());
        return nullptr;
    }
    return std::unique_ptr<SharedBlock>(
        new SharedBlock(objectName, data, size, std::move(descriptor), status.st_dev, status.st_ino));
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
    struct stat status { };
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
    return std::unique_ptr<SharedBlock>(
        new SharedBlock(objectName, data, size, FileDescriptor(), status.st_dev, status.st_ino));
}

void SharedBlock::UnlinkOrphans()
{
    const std::string prefix = ObjectName("").substr(1);
    DIR* objects = opendir(kObjectFolder);
    if (!objects)
        return;
    while (const dirent* entry = readdir(objects)) {
        const std::string name = entry->d_name;
        // A named lock's file shares the prefix; its holder takes it without waiting.
        if (!name.starts_with(prefix) || name.ends_with(".lock"))
            continue;
        const std::string objectName = "/" + name;
        const FileDescriptor descriptor(shm_open(objectName.c_str(), O_RDONLY, 0));
        struct stat status { };
        // A block without a size may still be on its way to its creator's lock.
        if (!descriptor.isOpen() || fstat(descriptor.get(), &status) != 0 || !S_ISREG(status.st_mode)
            || status.st_size == 0 || flock(descriptor.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        if (IsObject(objectName, status.st_dev, status.st_ino))
            shm_unlink(objectName.c_str());
    }
    closedir(objects);
}

SharedBlock::SharedBlock(std::string objectName, void* data, std::size_t size, FileDescriptor creatorLock, dev_t device,
                         ino_t inode)
    : m_objectName(std::move(objectName))
    , m_data(data)
    , m_size(size)
    , m_creator(creatorLock.isOpen())
    , m_creatorLock(std::move(creatorLock))
    , m_device(device)
    , m_inode(inode)
{
}

SharedBlock::~SharedBlock()
{
    munmap(m_data, m_size);
    if (m_creator && IsObject(m_objectName, m_device, m_inode))
        shm_unlink(m_objectName.c_str());
}
