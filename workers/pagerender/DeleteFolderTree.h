#pragma once

#include <string>

// The frame folders of the renderer: a clip's path followed by "_dir".
inline constexpr char kFrameFolderSuffix[] = "_dir";

// Deletes every file and folder below a frame folder and keeps the folder itself. Only
// folders whose name ends in "_dir" are touched, and no symbolic link is followed (a
// link is removed as a link). Paths shorter than 4 characters are refused. Deleting
// stops at the first failure; true when everything below the folder is gone.
bool DeleteFolderTree(const std::string& path);

// Empties the folder with DeleteFolderTree and removes it. With `evenAfterFailure` the
// removal is tried whatever the emptying gave. False when the folder is still there.
bool RemoveFrameFolder(const std::string& path, bool evenAfterFailure);
