/*
 * Lists through a second descriptor, so the caller's own stays open with its read position
 * unmoved.
 */
#include "platform/FolderNames.h"

#include "platform/FileDescriptor.h"

#include <dirent.h>
#include <fcntl.h>

#include <cerrno>
#include <memory>

namespace {

struct ListingCloser {
    void operator()(DIR* listing) const { closedir(listing); }
};

} // namespace

int ListFolderNames(int folder, std::vector<std::string>& names)
{
    // A descriptor of its own: the listing closes it.
    FileDescriptor own(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!own.isOpen())
        return errno;
    const std::unique_ptr<DIR, ListingCloser> listing(fdopendir(own.get()));
    if (!listing)
        return errno;
    own.release();
    // readdir returns null at the end and on failure alike; errno, cleared before each call, tells
    // them apart. Names read before a failure stay in the list.
    for (errno = 0; const dirent* entry = readdir(listing.get()); errno = 0) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    return errno;
}
