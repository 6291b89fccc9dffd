#pragma once

#include "platform/DiskFull.h"

#include <cstdint>
#include <optional>
#include <string>

// What a person is told when the disk holds less of a file than its writer wrote and told no
// error: a drive that reports a quota only at the close, to a writer that never looked.
inline constexpr char kFileCutWords[] = "the disk kept less of the file than was written";

// The size of a whole file: exactly what its writer wrote, or, where only its unit is known,
// a run of whole units that is not empty (a DVD's files are whole sectors).
struct WholeSize {
    static WholeSize Exactly(std::uint64_t bytes) { return {bytes, 0}; }
    static WholeSize InWholeUnits(std::uint64_t unitBytes) { return {0, unitBytes}; }
    bool takes(std::uint64_t heldBytes) const;

    std::uint64_t bytes = 0;
    std::uint64_t unitBytes = 0; // 0: exactly bytes
};

// Why the disk does not hold a written file whole: the judged error of its flush, close or
// measure, or, with the error 0, a size its writer did not write.
struct FileRefusal {
    WriteFailure failure;
    std::uint64_t heldBytes = 0;

    // The words where the error's number hides the reason, or the disk told no error at all;
    // null where the system's words for the error say it.
    const char* wordsBeyondTheNumber() const;
    // The disk's reason as a person reads it.
    std::string text() const;
};

// Whether the disk holds a written file whole: flushed to the disk (fsync) and of its size,
// judged at the file while it lies there. The caller closes the descriptor and checks that close.
std::optional<FileRefusal> SettleFile(int descriptor, WholeSize size);
// The same for a file its writer closed (a tool's): opened again, flushed, measured, and closed
// with the close checked.
std::optional<FileRefusal> SettleFile(const std::string& path, WholeSize size);
// The refusal of a call on the file that failed with errorNumber (a close, a rename).
FileRefusal RefusalAt(int errorNumber, const std::string& path);
