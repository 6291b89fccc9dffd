#pragma once

#include "platform/FileDescriptor.h"

#include <memory>
#include <string>

#include <sys/types.h>

// Why NamedLock::Create gave no lock: the lock file, and why it cannot be this user's lock
// (the system's words, or whose file it is).
struct NamedLockFailure {
    std::string path;
    std::string reason;

    // "the lock file "<path>" cannot be used: <reason>"
    std::string text() const { return "the lock file \"" + path + "\" cannot be used: " + reason; }
};

// A lock known by name across processes, in place of a named mutex. It is an advisory
// file lock on "/dev/shm/qv.<uid>.<name>.lock" (the shared block's name mapping), so
// the kernel releases it when the holding process dies. "Already existed" means that
// another live process holds the lock.
class NamedLock {
public:
    // Opens the lock and, with initialOwnership, takes it unless another holder has it
    // (another process, or another NamedLock of this process). Without initialOwnership
    // it only looks whether the lock is held. The folder is writable by every account, so
    // the lock is this user's own or none: null, with failure filled, when the lock file
    // cannot be opened, is no plain file, belongs to another account or is open to other
    // accounts (any of which could hold it), or when its name is too long for one.
    static std::unique_ptr<NamedLock> Create(const std::string& name, bool initialOwnership,
                                             NamedLockFailure* failure = nullptr);
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    // Lets go of every lock this process holds, for an end that ends the process while some
    // of its threads may still wait on a disk: a start waiting for the lock goes on at once.
    // The objects still count themselves owners. Any thread may call it.
    static void ReleaseEveryHeld();

    bool alreadyExisted() const { return m_alreadyExisted; }
    bool owned() const { return m_owned; }

    // The process that holds the lock, as the kernel's lock table names it; 0 when none does
    // or the table does not say (a holder in another process namespace).
    pid_t holderProcessId() const;

    // Takes the lock, waiting at most timeoutMs (negative: without limit). True when owned.
    bool wait(int timeoutMs);
    void release();

private:
    explicit NamedLock(FileDescriptor descriptor);
    // The lock is taken: an end may let go of it from another thread.
    void noteOwned();

    // The only descriptor of the open file: closing it releases the lock.
    FileDescriptor m_descriptor;
    bool m_alreadyExisted = false;
    bool m_owned = false;
};
