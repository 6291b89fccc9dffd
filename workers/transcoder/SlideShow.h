#pragma once

#include <cstdint>

class ConversionBlockWriter;
struct EncodingRecord;
struct TitleJob;

// The four slideshows of a still-image title: with or without its music, each picture
// stretched over the frame or kept in shape on black. Each returns 0 when the file is
// complete and finished is published, negative otherwise.
std::int32_t MakeSlideshow(const TitleJob& title, const EncodingRecord& record, ConversionBlockWriter& block);
std::int32_t MakeSlideshowStretched(const TitleJob& title, const EncodingRecord& record, ConversionBlockWriter& block);
std::int32_t MakeSlideshowWithMusic(const TitleJob& title, const EncodingRecord& record, ConversionBlockWriter& block);
std::int32_t MakeSlideshowWithMusicStretched(const TitleJob& title, const EncodingRecord& record,
                                             ConversionBlockWriter& block);

// Chooses the slideshow by whether the music file exists and whether the record asks to
// stretch, runs it, and publishes finished and failed together when it fails.
void ConvertStillImageTitle(const TitleJob& title, const EncodingRecord& record, ConversionBlockWriter& block);
