#pragma once

#include "platform/FileDescriptor.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

// The files a run reads, as they were when it started. A file cut short, rewritten or
// removed while a worker reads it gives a title that is not what the user chose, shorter
// or failed by chance of timing; its stated length says nothing, as many files state it
// wrongly, so the file itself is compared: its size, its time of change and which file
// the path names. FAT and exFAT drivers make an inode number up each time they build the
// inode, so each file is held open from its note on: a held inode keeps its number, and
// the path still naming the held file shows it is the same one. A file past the descriptors
// to spare is known by a fingerprint of its bytes instead of its number, which keeps the
// memory and the descriptors a run takes flat in the number of its files.
// Every call looks at the disk and may wait as long as the disk does.
class SourceStamps {
public:
    // Notes the file at path as it is now, and holds it while descriptors are to spare.
    void note(const std::string& path);
    // Why the file at path is no longer the one note() saw, for a message ("the <what>
    // "<path>" changed <during>"); nullopt while it is, for a path never noted, and for
    // one that was not there when noted.
    std::optional<std::string> change(const std::string& path, std::string_view what, std::string_view during) const;
    // Whether the file at path is there and is the one note() saw: false for a file that was
    // not there when noted, and for a path never noted.
    bool unchanged(const std::string& path) const;

private:
    using Stamp = std::tuple<dev_t, ino_t, off_t, time_t, long>;
    struct Noted {
        FileDescriptor held; // none beyond the descriptors to spare
        Stamp stamp;
        // Of a file not held, when it could be read: it stands for the inode number.
        std::optional<std::size_t> fingerprint;
    };
    enum class Judgement { Same, Changed, Removed };

    static Stamp StampOf(const struct stat& status);
    // Of the bytes at the file's start and end; nullopt for what is not a regular file that can be read.
    static std::optional<std::size_t> FingerprintOf(const std::string& path);
    static Judgement Judge(const std::string& path, const Noted& noted);

    std::map<std::string, std::optional<Noted>> m_stamps;
    std::size_t m_heldCount = 0;
};
