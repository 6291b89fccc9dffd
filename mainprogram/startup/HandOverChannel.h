#pragma once

#include "common/HandOverBlock.h"

#include <string>
#include <vector>

#include <sys/types.h>

// The lock only the running QvDiscoria holds; a start that finds it held hands its files
// over through the hand-over block and ends.
inline constexpr char kSingleInstanceLockName[] = "QvDiscoria_V4.0_SingleInstance";

// How a send ended: delivered, or why not.
struct HandOverResult {
    bool delivered = false;
    std::string failureReason;

    explicit operator bool() const { return delivered; }
};

// Both sides of the hand-over block. Senders take turns under a lock, since a new block
// would unlink the one a sender still waits on, and each fills its block under a second
// lock that the receiver takes before it reads.
class HandOverChannel {
public:
    explicit HandOverChannel(std::string blockName = kHandOverBlockName);

    // Hands the paths to the running instance and waits until it took them: one second per
    // path, never less than three, of the time the receiver's main thread (process
    // receiverProcessId; 0 when unknown, then steady time) could run, so a busy machine does
    // not fail a window that takes them, and a hung or gone one is still given up on. A path
    // that does not fit a record, or is not UTF-8, is named in a message and not sent. Paths
    // not taken in time are withdrawn, so a late poll never loads what the sender reported
    // as not delivered.
    HandOverResult send(const std::vector<std::string>& paths, pid_t receiverProcessId) const;

    // The paths waiting in the block, in order, read within the block's size. Each is
    // cleared, and the empty record after them marked taken. None when there is no block,
    // its sender is still filling it, or the block is refused (see SharedBlock::Open).
    std::vector<std::string> take() const;

private:
    std::string m_blockName;
    std::string m_turnLockName;
    std::string m_fillLockName;
};
