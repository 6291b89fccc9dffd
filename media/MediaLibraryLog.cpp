/*
 * Sets FFmpeg's log threshold, one value for the whole process.
 */
#include "media/MediaLibraryLog.h"

extern "C" {
#include <libavutil/log.h>
}

void LogMediaLibraryErrors()
{
    av_log_set_level(AV_LOG_ERROR);
}
