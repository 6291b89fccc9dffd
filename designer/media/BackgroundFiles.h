#pragma once

#include "designer/lists/ThumbnailItem.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

struct MenuProject;

// The background list's additions: pictures copied at once as JPEG thumbnails, videos
// handed to QvFrameGrab through the background request, which gives each its frame.

using BackgroundItems = std::vector<std::unique_ptr<ThumbnailItem>>;

// What an item stands for: its video for a video item, else its source picture.
std::string BackgroundItemPath(const ThumbnailItem& item);

struct BackgroundAdditions {
    BackgroundItems pictures; // listed at once
    std::vector<std::string> videos; // for the background request
};

// Sorts the chosen files: a path an item of known already stands for (exact case) is
// skipped; a picture (.jpg, .jpeg, .bmp, .png, .tiff in any case) gets its JPEG of at most
// 300 x 200 under "menu/image/chapters/" of the host folder, named uniquely; anything else
// is a video. Each added path counts as known for the next.
BackgroundAdditions AddBackgroundFiles(const std::string& hostFolder, std::vector<std::string> known,
                                       const std::vector<std::string>& chosen);

// Writes the background request for the videos; false when it cannot be written.
bool WriteBackgroundRequest(const std::string& requestPath, const std::vector<std::string>& videos);

// The video items of a completed request: each path the worker grabbed, whose picture
// and video both exist.
BackgroundItems ReadVideoSnapshots(const std::string& requestPath);

// The template's backgrounds: of the guide page and then of each title page, its video
// when it uses one, else its picture, each only when the file exists.
std::vector<std::string> TemplateBackgroundPaths(const MenuProject& templateModel);

// Whether another item than the one at index stands for the same background (a picture
// for a picture, a video for a video), so that the pages keep using it.
bool IsBackgroundListedTwice(const std::vector<const ThumbnailItem*>& items, std::size_t index);
