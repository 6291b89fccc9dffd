/*
 * Makes and takes apart the names of DVD build folders, and writes and parses the text note about
 * a DVD's move. EarlierDvdBuilds uses the mark in a name to judge whether the run behind a build
 * has ended, then reads the note to decide whether to finish the move or set the rest aside.
 * WriteMoveNote and ReadMoveNote must agree line by line: a head, each folder followed by its
 * files, and an end line. Both work relative to an open build folder that stays the caller's, and
 * nothing is kept in memory between calls.
 */
#include "mainprogram/run/DvdBuildFolder.h"

#include "common/DvdFolderLayout.h"
#include "platform/FileDescriptor.h"
#include "platform/FileOnDisk.h"
#include "platform/FolderNames.h"
#include "platform/ProcessMark.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <vector>

namespace DvdBuildFolder {

namespace {

constexpr char kPrefix[] = ".QvDiscoriaDvd-";
// sizeof counts the closing zero, so one comes off: the prefix is 15 characters long and the
// shortest build name 15 + 8 = 23.
constexpr std::size_t kPrefixLength = sizeof kPrefix - 1;
// Used to take names apart as well as to make them, so a change would misread folders that earlier
// runs left on disk.
constexpr std::size_t kRandomLength = 8;
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// The note's first line; its last is kNoteEnd, so a note cut short reads as none.
constexpr char kNoteHead[] = "QvDiscoria DVD move 1";
constexpr char kNoteEnd[] = "end";
constexpr std::size_t kMaxNoteBytes = 1 << 20;
constexpr const char* kDvdFolders[] = {kAudioTsFolderName, kVideoTsFolderName};

bool IsDvdFolder(const std::string& name)
{
    return name == kAudioTsFolderName || name == kVideoTsFolderName;
}

// write may take only part of the text, so the loop goes on from what is done. A count of 0 is a
// failure, else the loop could run forever.
bool WriteAll(int file, const std::string& text)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t count = write(file, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

std::optional<std::string> ReadNote(int build)
{
    // O_NOFOLLOW refuses a link under the note's name, and O_NONBLOCK keeps a pipe there from
    // holding up the open. The type is then checked on the opened file itself, so it cannot be
    // swapped in between.
    const FileDescriptor note(openat(build, kMoveNoteName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status { };
    if (!note.isOpen() || fstat(note.get(), &status) != 0 || !S_ISREG(status.st_mode)
        || static_cast<std::uint64_t>(status.st_size) > kMaxNoteBytes)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    // The limit is checked again on the bytes read, since the file may have grown after its size
    // was looked up.
    while (text.size() <= kMaxNoteBytes) {
        const ssize_t count = read(note.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return std::nullopt;
}

} // namespace

std::string MakeName()
{
    unsigned char bytes[kRandomLength] = {};
    // An error gives -1, which as an unsigned value is not 8 either, so one comparison catches
    // both failure and a short read.
    if (getrandom(bytes, sizeof bytes, 0) != sizeof bytes)
        return {};
    std::string name = kPrefix;
    // There are 62 letters, so a byte of 65 gives index 3, a "D".
    for (const unsigned char byte : bytes)
        name += kLetters[byte % (sizeof kLetters - 1)];
    // Without a mark the name is still a build name, but OwnerMark finds no owner in it.
    if (const std::string mark = ThisProcessMark(); !mark.empty())
        name += "-" + mark;
    return name;
}

bool IsBuildName(const std::string& name)
{
    // Only the prefix and the length are checked, not which characters follow.
    return name.starts_with(kPrefix) && name.size() >= kPrefixLength + kRandomLength;
}

std::string OwnerMark(const std::string& name)
{
    // The dash before the mark is at index 23, so a name needs at least 25 characters to hold a
    // mark.
    const std::size_t markAt = kPrefixLength + kRandomLength;
    if (!IsBuildName(name) || name.size() <= markAt + 1 || name[markAt] != '-')
        return {};
    return name.substr(markAt + 1);
}

std::string VisibleName(const std::string& name)
{
    // For a build name this keeps 15 - 1 + 8 = 22 characters after the dot. Any other name just
    // loses its first character, and an empty one makes substr throw, so the name must not be
    // empty.
    return name.substr(1, IsBuildName(name) ? kPrefixLength - 1 + kRandomLength : std::string::npos);
}

bool WriteMoveNote(int build)
{
    // Made first: a note that cannot say what the build made still keeps the next Start from
    // taking the build for one whose DVD never began to move.
    FileDescriptor note(openat(build, kMoveNoteName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    // O_EXCL makes this fail when a note is already there, so an earlier note is not overwritten.
    if (!note.isOpen())
        return false;
    std::string text = std::string(kNoteHead) + "\n";
    for (const char* folderName : kDvdFolders) {
        const FileDescriptor folder(openat(build, folderName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!folder.isOpen())
            continue;
        // The folder's line comes before its files because the reader refuses a file whose folder
        // it has not met; it also records a folder that is empty.
        text += std::string(folderName) + "/\n";
        std::vector<std::string> names;
        if (ListFolderNames(folder.get(), names) != 0)
            return false;
        // A file's line reads like "1024 VIDEO_TS/A B.VOB". With the size first, the name may hold
        // spaces, but a line break would split the line.
        for (const std::string& name : names) {
            struct stat status { };
            if (name.find('\n') == std::string::npos
                && fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
                text += std::to_string(status.st_size) + " " + folderName + "/" + name + "\n";
        }
    }
    text += std::string(kNoteEnd) + "\n";
    // True only if writing, settling and closing all succeed, in that order.
    return WriteAll(note.get(), text) && !SettleFile(note.get(), WholeSize::Exactly(text.size())) && note.close();
}

std::optional<DvdFiles> ReadMoveNote(int build)
{
    const std::optional<std::string> text = ReadNote(build);
    if (!text)
        return std::nullopt;
    DvdFiles files;
    bool headed = false;
    for (std::size_t at = 0; at < text->size();) {
        const std::size_t end = text->find('\n', at);
        // Each line, the last included, must end in a line break, so a line cut off in the middle
        // voids the whole note.
        if (end == std::string::npos)
            return std::nullopt;
        const std::string line = text->substr(at, end - at);
        at = end + 1;
        if (!headed) {
            if (line != kNoteHead)
                return std::nullopt;
            headed = true;
        } else if (line == kNoteEnd) {
            // The end line must also be the last thing in the text; anything after it voids the
            // note.
            return at == text->size() ? std::optional<DvdFiles>(files) : std::nullopt;
        } else if (line.ends_with('/')) {
            const std::string folder = line.substr(0, line.size() - 1);
            if (!IsDvdFolder(folder))
                return std::nullopt;
            // The bare lookup adds the folder with no files, which the check on file lines relies
            // on.
            files[folder];
        } else {
            // "<size> <folder>/<name>", of a folder noted before it.
            std::uint64_t size = 0;
            // For "1024 VIDEO_TS/A B.VOB" the number stops at the space, path becomes "VIDEO_TS/A
            // B.VOB" and name "A B.VOB". Without a space right after the number path stays empty,
            // and the line is refused below.
            const auto [sizeEnd, error] = std::from_chars(line.data(), line.data() + line.size(), size);
            const std::string path = sizeEnd < line.data() + line.size() && *sizeEnd == ' '
                ? std::string(sizeEnd + 1, line.data() + line.size())
                : std::string();
            const std::size_t slash = path.find('/');
            const std::string name = slash == std::string::npos ? std::string() : path.substr(slash + 1);
            // These names are later used to move and delete files, so one that could lead out of
            // its folder is refused, and the note with it.
            if (error != std::errc() || name.empty() || name == "." || name == ".."
                || name.find('/') != std::string::npos || !files.contains(path.substr(0, slash)))
                return std::nullopt;
            files[path.substr(0, slash)][name] = size;
        }
    }
    // The text ran out before an end line, as with an empty note or one cut short between lines.
    return std::nullopt;
}

} // namespace DvdBuildFolder
