#pragma once

#include "encoding/TargetSettings.h"

struct EncodingRecord;

// How a menu page clip is encoded: the DVD target of the encoding record, but always a
// full 720-pixel frame of the TV system's lines and rate in 4:3, the shape of the pages
// as designed.
TargetSettings PageClipTarget(const EncodingRecord& record, int pageHeight);
