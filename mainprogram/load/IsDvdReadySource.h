#pragma once

#include <string>

class CMediaInfoReader;
struct EncodingRecord;
struct GeneralOptions;

// True when a title needs no conversion: the target is DVD, the options do not ask to
// convert standard MPEG too, and the source is DVD-compliant for the target's TV system
// and display aspect (no aspect requirement for aspect codes other than 4:3 and 16:9) and
// has its sound stream.
bool IsDvdReadySource(const std::string& sourcePath, const GeneralOptions& options, const EncodingRecord& encoding,
                      CMediaInfoReader& reader);
