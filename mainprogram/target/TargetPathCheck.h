#pragma once

#include <string>
#include <vector>

class RunOutputFiles;

// What a path typed into the output list, or given by its dialogs, names as a target.
enum class TargetPathVerdict {
    Folder, // an existing folder that takes new files, or one made now
    Image, // an ISO image file in an existing folder that takes new files
    NotFullPath, // neither absolute nor starting with "~/"
    // a line break, a line or paragraph separator or another control character, as pasted lines
    // give, or a format character that turns the path around or hides in it
    ControlCharacter,
    InvisibleName, // a folder or file name that shows no character
    FolderNotMade, // no folder can be made there
    NotWritable, // the folder, or the image file's folder, takes no new files
    ImageFolderMissing, // an ISO image file whose folder does not exist
    ImageIsFolder, // an ISO image file name that an existing folder has
};

struct TargetPathCheck {
    TargetPathVerdict verdict = TargetPathVerdict::NotFullPath;
    std::string path; // as typed, a leading "~/" made the home folder, "." and ".." parts taken by name
    bool image = false; // the path was judged as an image file's
    std::string reason; // the system's words for FolderNotMade and NotWritable
    bool folderMade = false; // the folder was missing and the check made it
    // An image file named where images are no target: path is its folder, judged as the output.
    std::string imageInFolder;

    bool usable() const { return verdict == TargetPathVerdict::Folder || verdict == TargetPathVerdict::Image; }
    // The "messagetips" key of the language file that says what is wrong, and the texts
    // of its %1 and %2; empty for a usable path.
    std::string messageKey() const;
    std::vector<std::string> messageArgs() const;
};

// A path the user gave for the output, judged and nothing made: an ISO image file when images
// are a target and the name ends in ".iso" (any case), otherwise a folder. Without images, such
// a name that is no existing folder stands for its folder.
TargetPathCheck CheckTargetPath(const std::string& path, bool imageAllowed);
// A folder for the output as a choice: whether it is there, or could be made, for new files.
TargetPathCheck JudgeFolderPath(const std::string& path);
// A folder for the output as Start takes it, made when it does not exist yet: each folder
// made on the way is the run's, in made, and goes again at an end that leaves it empty.
TargetPathCheck CheckFolderPath(const std::string& path, RunOutputFiles& made);
// An ISO image file for the output; only named, never made.
TargetPathCheck CheckImagePath(const std::string& path);
