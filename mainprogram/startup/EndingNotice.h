#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

class SharedBlock;

// What the running QvDiscoria says once its window has closed and it ends: what it still
// waits for. A second start that finds the instance lock held reads it, so it neither hands
// its files to a program that takes no more nor ends having shown nothing. It lives in a
// shared block of its own that the ending program holds until it lets go of its lock.
class EndingNotice {
public:
    ~EndingNotice();
    EndingNotice(const EndingNotice&) = delete;
    EndingNotice& operator=(const EndingNotice&) = delete;

    // awaited: what the end waits for, as "… waits for <awaited>" reads. Null when no block
    // can be made (the end then goes on unannounced).
    static std::unique_ptr<EndingNotice> Publish(const std::string& awaited);
    // What the ending program whose process id is holder waits for; nullopt when that program
    // is not ending (no notice, or another process's). holder 0: whichever program announced it.
    static std::optional<std::string> Read(pid_t holder);

private:
    explicit EndingNotice(std::unique_ptr<SharedBlock> block);

    std::unique_ptr<SharedBlock> m_block;
};

