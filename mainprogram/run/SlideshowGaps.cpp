/*
 * Turns what a slideshow worker wrote to its standard error into the title's own paths of unread
 * pictures and music.
 */
#include "mainprogram/run/SlideshowGaps.h"

#include "common/UnreadableMusicLine.h"
#include "common/UnreadablePictureLine.h"
#include "jobs/WorkerJob.h"

SlideshowGaps GapsNamedBy(const RunTitle& title, const WorkerJob& job)
{
    SlideshowGaps gaps;
    for (const std::string& line : job.standardError().lines()) {
        const std::optional<std::size_t> number = UnreadablePictureNumber(line);
        // Numbers count from 1: with three pictures, 3 names pictures[2] and 4 is passed over.
        if (number && *number <= title.pictures.size())
            gaps.pictures.push_back(title.pictures[*number - 1]);
        if (IsUnreadableMusicLine(MusicOwner::Slideshow, line) && !title.musicPath.empty())
            gaps.music = title.musicPath;
    }
    return gaps;
}
