#pragma once

#include <QImage>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

struct RenderPage;

// The numbered JPEG files that a frame extraction writes into a clip's frame folder:
// "0.jpg", then "000001.jpg", "000002.jpg" and onward. Extraction threads write them
// while the page renders; the renderer waits for each one, within bounds.

// The clip's frame folder: its path followed by "_dir".
std::string FrameFolderOf(const std::string& clipPath);

// Removes the frame folder of the page (when it could be emptied) and those of its
// buttons that show motion (whatever their emptying gave). Extractions into them must
// have stopped.
void RemovePageFrameFolders(const RenderPage& page);

// The file of frame `number` in the folder.
std::string FrameFileName(const std::string& folder, std::int64_t number);

// Asked at every step of the waits below; false ends the wait at once (the worker is to
// end), so a stop is seen within a step.
using KeepWaiting = std::function<bool()>;

// Waits in steps of 100 ms until the file exists, the owner's extraction is finished,
// waitLimitMs has passed or keepWaiting says no; true when the file exists.
bool WaitForFrameFile(const std::string& path, const std::atomic<std::int32_t>& ownerFinished, int waitLimitMs,
                      const KeepWaiting& keepWaiting);

// Loads a frame of a page's video (at most a page); a file that does not read as a picture yet
// is tried again every 100 ms, at most `tries` times in all, while keepWaiting says so. Null
// when it never reads, and for a picture past a page's bound, which is never decoded.
QImage LoadFrameFile(const std::string& path, int tries, const KeepWaiting& keepWaiting);

inline constexpr int kFrameWaitLimitMs = 20000;
inline constexpr int kFrameLoadTries = 20;
