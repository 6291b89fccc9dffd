#pragma once

#include <string>
#include <vector>

struct SourceItem;
struct TitleJob;

// What the still-image commands do to a slideshow title, without a window.
namespace StillImageTitle {

// Whether a path names a picture that "Add Image" takes: .jpg, .jpeg, .bmp, .png or .tiff
// in any case.
bool IsStillImagePath(const std::string& path);

struct AddedImages {
    int added = 0;
    std::vector<std::string> refused; // too long for a record, or not UTF-8
};
// Appends each picture of paths, in order, with a JPEG thumbnail in tempFolder (ending in
// '/') named after the picture, the time stamp and ".jpeg"; a name already taken gets "-2",
// "-3" ... before ".jpeg". Other files are skipped; a thumbnail that cannot be written
// still enters the list with its path.
AddedImages AddImages(SourceItem& title, const std::vector<std::string>& paths, const std::string& tempFolder);

// The title as the still-image dialog left it in the job file: its duration, its images
// (pairs whose thumbnail and picture both have text), its first image as the record's
// thumbnail and source, and its music when the element lists one (none when empty).
void ApplyDialogResult(SourceItem& title, const TitleJob& job);

} // namespace StillImageTitle
