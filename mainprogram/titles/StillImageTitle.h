#pragma once

#include "mainprogram/titles/SourceItem.h"

#include <string>
#include <vector>

struct TitleJob;

// What the still-image commands do to a slideshow title, without a window.
namespace StillImageTitle {

// Whether a path names a picture that "Add Image" takes: .jpg, .jpeg, .bmp, .png or .tiff
// in any case.
bool IsStillImagePath(const std::string& path);

struct AddedImages {
    int added = 0;
    std::vector<std::string> refused; // too long for a record, or not UTF-8
    std::vector<StillImagePair> thumbnailsToMake; // for MakeThumbnails
};
// Appends each picture of paths, in order, with the name of its JPEG thumbnail in tempFolder
// (ending in '/') reserved: the picture's name, the time stamp and ".jpeg"; a name already
// taken gets "-2", "-3" ... before ".jpeg". Other files are skipped. Reads no picture: the
// thumbnails are made by MakeThumbnails, beside the window's thread.
AddedImages AddImages(SourceItem& title, const std::vector<std::string>& paths, const std::string& tempFolder);
// Writes each pair's thumbnail from its picture; a thumbnail that cannot be written stays in
// the list with its path. Reads the pictures: slow on a slow disk, so not for the GUI thread.
void MakeThumbnails(const std::vector<StillImagePair>& pairs);

// The title as the still-image dialog left it in the job file: its duration, its images
// (pairs whose thumbnail and picture both have text), its first image as the record's
// thumbnail and source, and its music when the element lists one (none when empty).
void ApplyDialogResult(SourceItem& title, const TitleJob& job);

} // namespace StillImageTitle
