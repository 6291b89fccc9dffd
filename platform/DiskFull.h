#pragma once

#include <sys/statvfs.h>

#include <cstdint>
#include <optional>
#include <string>

struct FatFileLimit;

// What a person is told when a write stopped for want of room.
inline constexpr char kDiskFullWords[] = "the disk is full";
// ... for want of the room the disk's quota leaves this account.
inline constexpr char kDiskQuotaWords[] = "the disk quota of this account is used up";
// ... when the disk itself failed the write.
inline constexpr char kDiskFaultWords[] = "the disk reports a fault (an input/output error)";

// What a disk told of itself when a write on it failed.
struct DiskAnswer {
    // statvfs's answer; nullopt where the disk gave none.
    std::optional<struct statvfs> room;
    // The largest file of the disk's FAT driver; null on any other disk.
    const FatFileLimit* fatLimit = nullptr;
    // fusefat counts the disk's clusters and its free ones in the file counts (f_files,
    // f_ffree), and on FAT32 gives no blocks at all.
    bool clustersInFileCounts = false;
};

// Why a write failed, judged from the file system's own error number first, then the driver's
// largest file, then the disk's room where the disk tells its size: a disk that tells nothing is
// never called full.
struct WriteFailure {
    // Refused: the disk takes no writes of this account there (EROFS, EPERM, EACCES) and says
    // so in the system's words. Unsupported: the disk does not do what was asked of it (ENOSYS,
    // EOPNOTSUPP), such as a link on a FAT or exFAT disk.
    enum class Why { Other, DiskFull, Quota, FileTooLarge, DiskFault, Refused, Unsupported };
    Why why = Why::Other;
    int error = 0; // the system's error number; 0 where the writer was told none
    // The words a person is told: one of the k*Words above, the FAT driver's own, or null
    // where only the error number can tell.
    const char* words = nullptr;
    // The words where the error's number hides the reason (fusefat's EPERM for a full disk or
    // its largest file, a tool that told no number, the way out of a FAT disk's EFBIG); null
    // where the system's words for the number say it (ENOSPC, EDQUOT, EIO).
    const char* wordsBeyondTheNumber() const;
    // What a person is told: the words, else the system's words for the error number.
    std::string reason() const;
    // A new try on the same disk can succeed: not on a full disk, a used quota, past the
    // largest file, nor where the disk refuses the write or does not do it.
    bool retryCanHelp() const { return why == Why::Other || why == Why::DiskFault; }
};

// Judges a write that failed with errorNumber (0: not told) at a file of fileBytes on the disk
// that answered so.
WriteFailure JudgeWriteFailure(int errorNumber, std::uint64_t fileBytes, const DiskAnswer& disk);
// The same, asked of the disk the unfinished file, or the folder written into, lies on now.
WriteFailure JudgeWriteFailureAt(int errorNumber, const std::string& path);
WriteFailure JudgeWriteFailureAt(int errorNumber, int fileOrFolder);

// The judged failure whose words, or whose error's system words where they say it, a text holds
// (a worker's reason): its error number only where no words of ours say it; nullopt where it
// holds none.
std::optional<WriteFailure> WriteFailureToldIn(const std::string& text);
