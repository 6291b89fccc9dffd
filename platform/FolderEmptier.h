#pragma once

#include "platform/FileDescriptor.h"

#include <functional>
#include <string>
#include <string_view>

// Deletes what lies below a folder and keeps the folder, never following a symbolic
// link: every name is resolved relative to a folder opened without following one, so a
// folder swapped for a link while the work goes on is never entered, and a link is
// removed as a link. Nor does it leave the mount the folder is on: a file system mounted
// below it, or a folder bound there from elsewhere on the same one, is neither entered nor
// deleted. A rule decides for each entry; the first failure or refusal stops all further
// deleting.
class FolderEmptier {
public:
    enum class Choice {
        Delete, // a folder is emptied first, then removed
        Keep, // stays, and so does the folder that holds it
        Refuse, // stops the work and fails it
    };
    // One entry below the folder being emptied, as the rule sees it.
    struct Entry {
        std::string_view name; // never "." or ".."
        std::string_view path; // from the folder being emptied: "VIDEO_TS/VTS_01_1.VOB"
        bool isFolder = false; // a folder itself, not a link to one
        int depth = 0; // 0 for the entries of the folder being emptied, 1 below its folders...
    };
    using Rule = std::function<Choice(const Entry& entry)>;

    explicit FolderEmptier(Rule rule);

    // True when everything below the folder that the rule chose to delete is gone: a folder
    // that still holds a kept entry, or a mount, stays, and the work goes on beside it.
    // Give the folder without a trailing slash: a folder whose own path ends in a link is
    // refused.
    bool emptyFolder(const std::string& folder) const;
    // The folder opened as emptyFolder opens it, for a caller that looks at what it is
    // before emptying it; none when it is no folder or its path ends in a link.
    static FileDescriptor OpenFolder(const std::string& folder);
    // As emptyFolder, on a folder OpenFolder opened: what was looked at is what is emptied.
    bool emptyFolder(FileDescriptor folder) const;

private:
    Rule m_rule;
};
