#pragma once

#include "encoding/TargetSettings.h"
#include "media/Encoder.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <optional>
#include <string>

// The encoding chain of one output, from its settled TargetSettings: the picture it
// makes of a source picture, the filters that get it there, and the encoders' settings.
// The conversion, the still-image slideshows and the menu page renderer share them.

// The frames a stage hands in: size, pixel shape and rate (0/0 when unknown).
struct SourcePicture {
    int width = 0;
    int height = 0;
    AVRational pixelAspect{1, 1};
    AVRational frameRate{0, 1};
};

// The frames the encoder gets: width x height with pixelAspect, the source's picture
// scaled to pictureWidth x pictureHeight and placed at (left, top) on black.
struct OutputPicture {
    int width = 0;
    int height = 0;
    AVRational pixelAspect{1, 1};
    int pictureWidth = 0;
    int pictureHeight = 0;
    int left = 0;
    int top = 0;
    bool scaled = false; // false: the source's pixels, at most cut to an even size
};

OutputPicture PlanOutputPicture(const TargetSettings& target, const SourcePicture& source);

// Filter chain from source frames to the encoder's: size and borders, pixel shape, the
// target's frame rate (frames stamped from startSeconds on, 0 for a whole stream), YUV 4:2:0.
std::string VideoFilterDescription(const TargetSettings& target, const SourcePicture& source,
                                   const OutputPicture& picture, double startSeconds = 0);

VideoEncoderSettings SelectVideoEncoder(const TargetSettings& target, const OutputPicture& picture);

// Channels of the output for a source with that many (0: unknown).
int OutputChannels(const TargetSettings& target, int sourceChannels);
AudioEncoderSettings SelectAudioEncoder(const TargetSettings& target, int channels);

// Filter chain from source samples (stamped so that 0 is the start of the output) to the
// opened audio encoder's: samples before 0 and from endSeconds on are cut away, a start
// later than startSeconds and gaps are filled with silence, then rate, sample format and
// channels.
std::string AudioFilterDescription(const TargetSettings& target, const Encoder& audioEncoder,
                                   std::optional<double> endSeconds, double startSeconds = 0);
