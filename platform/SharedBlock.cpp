#include "platform/SharedBlock.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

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

// Tries to make a block before Create gives up on creators that keep replacing orphans.
constexpr int kCreateTurns = 3;

// Whether the name still stands for that object, and not for a newer one made under it.
bool IsObject(const std::string& objectName, dev_t device, ino_t inode)
{
    const FileDescriptor current(shm_open(objectName.c_str(), O_RDONLY, 0));
    struct stat status { };
    return current.isOpen() && fstat(current.get(), &status) == 0 && status.st_dev == device && status.st_ino == inode;
}

// A block without a size has a creator between making it and taking its lock, or one that
// died there. A sweep spares it; a creator that wants the name takes it when its lock is
// free, and the creator that then takes that lock finds its name gone and gives up.
enum class SizeLessBlock { Spared, Taken };

// Unlinks the object when its creator is gone (its lock free). True when the name is free
// now, or stands for another object than the one judged.
bool UnlinkIfOrphan(const std::string& objectName, SizeLessBlock sizeLess)
{
    const FileDescriptor descriptor(shm_open(objectName.c_str(), O_RDONLY, 0));
    if (!descriptor.isOpen())
        return errno == ENOENT;
    struct stat status { };
    if (fstat(descriptor.get(), &status) != 0 || !S_ISREG(status.st_mode)
        || (status.st_size == 0 && sizeLess == SizeLessBlock::Spared)
        || flock(descriptor.get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    if (IsObject(objectName, status.st_dev, status.st_ino))
        shm_unlink(objectName.c_str());
    return true;
}

// The blocks this process created and has not closed. Its lock is held for the list alone,
// never across a call that may wait, so an end on any thread takes it at once.
struct OwnBlocks {
    struct Block {
        std::string objectName;
        dev_t device;
        ino_t inode;
    };
    std::mutex mutex;
    std::vector<Block> blocks;
};

// Lives as long as the process: an exit hook or a thread that ends the process may use it
// while the statics go.
OwnBlocks& TheOwnBlocks()
{
    static OwnBlocks* const own = new OwnBlocks;
    return *own;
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

std::unique_ptr<SharedBlock> SharedBlock::Create(const std::string& name, std::size_t size, SharedBlockRefusal* refusal)
{
    const auto refuse = [refusal](SharedBlockRefusal why) {
        if (refusal)
            *refusal = why;
        return nullptr;
    };
    if (refusal)
        *refusal = SharedBlockRefusal::None;
    const std::string objectName = ObjectName(name);
    if (objectName.empty() || size == 0 || size > static_cast<std::size_t>(std::numeric_limits<off_t>::max()))
        return refuse(SharedBlockRefusal::Failed);

    // Another creator may replace the same orphan first; each turn either makes the block
    // or finds one more orphan gone, and a living creator ends the turns.
    FileDescriptor descriptor;
    for (int turn = 0; !descriptor.isOpen(); ++turn) {
        if (turn == kCreateTurns)
            return refuse(SharedBlockRefusal::InUse);
        descriptor = FileDescriptor(shm_open(objectName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600));
        if (descriptor.isOpen())
            break;
        if (errno != EEXIST)
            return refuse(SharedBlockRefusal::Failed);
        if (!UnlinkIfOrphan(objectName, SizeLessBlock::Taken))
            return refuse(SharedBlockRefusal::InUse);
    }

    // Locked before it has a size: a block with a size and a free lock has lost its creator.
    // Another creator may have judged it an orphan before the lock: then the name is no longer its.
    struct stat status { };
    const bool locked = flock(descriptor.get(), LOCK_SH) == 0 && fstat(descriptor.get(), &status) == 0;
    if (locked && !IsObject(objectName, status.st_dev, status.st_ino))
        return refuse(SharedBlockRefusal::InUse);
    void* data = nullptr;
    if (locked && ftruncate(descriptor.get(), static_cast<off_t>(size)) == 0)
        data = MapShared(descriptor.get(), size);
    if (!data) {
        shm_unlink(objectName.c_str());
        return refuse(SharedBlockRefusal::Failed);
    }
    {
        OwnBlocks& own = TheOwnBlocks();
        const std::lock_guard lock(own.mutex);
        own.blocks.push_back({objectName, status.st_dev, status.st_ino});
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
        if (name.starts_with(prefix) && !name.ends_with(".lock"))
            UnlinkIfOrphan("/" + name, SizeLessBlock::Spared);
    }
    closedir(objects);
}

void SharedBlock::UnlinkOwn()
{
    OwnBlocks& own = TheOwnBlocks();
    const std::lock_guard lock(own.mutex);
    for (const OwnBlocks::Block& block : own.blocks) {
        if (IsObject(block.objectName, block.device, block.inode))
            shm_unlink(block.objectName.c_str());
    }
    own.blocks.clear();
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
    if (m_creator) {
        OwnBlocks& own = TheOwnBlocks();
        const std::lock_guard lock(own.mutex);
        std::erase_if(own.blocks, [this](const OwnBlocks::Block& block) {
            return block.device == m_device && block.inode == m_inode;
        });
    }
    if (m_creator && IsObject(m_objectName, m_device, m_inode))
        shm_unlink(m_objectName.c_str());
}
