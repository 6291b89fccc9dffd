#pragma once

#include <string>

// An output written under a pending name beside its target, renamed over the target
// when complete and removed when not: a failed or cancelled write leaves no partial
// file and keeps an older file of the target's name whole.
class PendingFile {
public:
    PendingFile() = default;
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Creates a new empty file for target. False with error() on failure.
    bool Create(const std::string& target);
    bool Commit();
    // Removes the file unless it was committed; the object can then create another.
    void Discard();
    const std::string& path() const { return m_path; }
    int error() const { return m_error; }

private:
    std::string m_target;
    std::string m_path;
    int m_error = 0;
};
