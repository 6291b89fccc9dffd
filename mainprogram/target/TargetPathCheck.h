#pragma once

#include <string>

// What a path typed into the output list, or given by its folder dialog, names as a target.
enum class TargetPathVerdict {
    Folder, // an existing folder, or one made now
    Image, // an ISO image file in an existing folder
    FolderNotMade, // not an absolute path, or no folder can be made there
    ImageFolderMissing, // an ISO image file whose folder does not exist, or a folder by that name
};

// A path the user gave for the output: an ISO image file when images are a target and the
// name ends in ".iso" (any case), otherwise a folder, made when it does not exist yet.
TargetPathVerdict CheckTargetPath(const std::string& path, bool imageAllowed);
