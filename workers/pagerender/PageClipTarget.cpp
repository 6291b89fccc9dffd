/*
 * Derives the clip's target from a copy of the encoding record with the page's format forced onto
 * it, so the caller's record stays unchanged.
 */
#include "workers/pagerender/PageClipTarget.h"

#include "common/EncodingRecord.h"
#include "workers/pagerender/PageRenderOptions.h"

TargetSettings PageClipTarget(const EncodingRecord& record, int pageHeight)
{
    EncodingRecord dvd = record;
    dvd.videoType = VideoType::DvdVideo;
    dvd.width = kPageWidth;
    dvd.height = pageHeight;
    dvd.aspect = DisplayAspect::Ratio4x3;
    TargetSettings target = MakeTargetSettings(dvd);
    target.stretch = true;
    return target;
}
