#include "mainprogram/load/IsDvdReadySource.h"

#include "common/EncodingRecord.h"
#include "common/OptionsRecord.h"
#include "mainprogram/load/CMediaInfoReader.h"

bool IsDvdReadySource(const std::string& sourcePath, const GeneralOptions& options, const EncodingRecord& encoding,
                      CMediaInfoReader& reader)
{
    if (encoding.videoType != VideoType::DvdVideo || options.convertStdMpeg != 0)
        return false;
    const int tvSystem = encoding.tvSystem == TvSystem::Ntsc ? DvdNtsc : DvdPal;
    int aspect = DvdAnyAspect;
    if (encoding.aspect == DisplayAspect::Ratio16x9)
        aspect = DvdAspect16x9;
    else if (encoding.aspect == DisplayAspect::Ratio4x3)
        aspect = DvdAspect4x3;
    if (!reader.IsDvdCompliantMpeg(sourcePath, tvSystem, aspect) || !reader.Open(sourcePath))
        return false;
    // A source without sound converts to get its silent track: every title of a disc carries
    // the same streams.
    const bool withSound = reader.GetAudioStreamCount() == "1";
    reader.Close();
    return withSound;
}
