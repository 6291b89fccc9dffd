#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Writes a temporary file beside the target, then renames it over the target, so the old
// file stays whole when anything fails and no reader ever sees a half-written file.
// False on any failure, a short write included, with errno saying why. QSaveFile is not used: it commits a
// truncated file when write(2) comes back short.
// The longest tail WriteWholeFile puts on a file's name for the file it writes first: ".tmp",
// the process id (at most 7 digits), "." and the attempt (at most 2 digits).
inline constexpr std::size_t kWholeFileTemporaryTailBytes = 14;
bool WriteWholeFile(const std::string& path, const void* bytes, std::size_t size);
bool WriteWholeFile(const std::string& path, const std::string& bytes);
// WriteWholeFile for a file the program's start tidies beside (the settings of the program
// folder): its temporary file's name carries this process's mark (ThisProcessMark), so that
// RemoveKilledWrites knows what a killed writer left.
bool WriteMarkedWholeFile(const std::string& path, const void* bytes, std::size_t size);
// Removes the temporary files that writers of path by WriteMarkedWholeFile left when they
// were killed: only those whose mark names a process of this host and account that has ended
// (JudgeMarkedLeftover).
void RemoveKilledWrites(const std::string& path);

// Reads at most size bytes from the start of the file; the count read, or -1 when the
// file cannot be opened or is no regular file (a named pipe is never waited on).
long ReadFilePrefix(const std::string& path, void* buffer, std::size_t size);

// The bytes of a regular file (links followed) of at most maxBytes; nullopt when it cannot
// be read, is no regular file (a named pipe is never waited on, a device never read) or
// is larger, also when it grows past the bound while it is read.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes);

// True when a regular file stands at the path (links followed); false for an empty path.
// Every file named from outside is checked with it before it is opened: a named pipe
// would block the reader for ever, a device would never end.
bool IsExistingFile(const std::string& path);

// True when both paths name one file: the same device and inode when both exist (links of
// either kind included), else the same path once links and dots are resolved. False when
// either path is empty.
bool IsSameFile(const std::string& first, const std::string& second);
// Why IsExistingFile is false, as the end of a sentence about the file ("is missing",
// "is not a regular file"); nullopt when it is true.
std::optional<std::string> RegularFileFault(const std::string& path);
