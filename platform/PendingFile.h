#pragma once

#include "platform/FileOnDisk.h"

#include <optional>
#include <string>

// An output written under a pending name beside its target, renamed over the target
// when complete and removed when not: a failed or cancelled write leaves no partial
// file and keeps an older file of the target's name whole. Complete means the disk has it:
// every writer of an output commits through here.
class PendingFile {
public:
    PendingFile() = default;
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Creates a new empty file for target. False with error() on failure.
    bool Create(const std::string& target);
    // Names the file the target once the disk holds it whole (SettleFile: flushed, closed and
    // of its size); false with error() and refusal() otherwise, the file still pending.
    bool Commit(WholeSize size);
    // Removes the file unless it was committed; the object can then create another.
    void Discard();
    const std::string& path() const { return m_path; }
    int error() const { return m_error; }
    // Why the last Commit failed, judged at the file.
    const std::optional<FileRefusal>& refusal() const { return m_refusal; }

private:
    std::string m_target;
    std::string m_path;
    int m_error = 0;
    std::optional<FileRefusal> m_refusal;
};
