#pragma once

#include "media/MediaError.h"

#include <functional>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

// The decode stage: compressed packets of one stream in, frames out.
class Decoder {
public:
    // Gets every frame the decoder completes; returns false to stop taking frames.
    using FrameHandler = std::function<bool(const AVFrame&)>;

    // For open(): the decoder's own count of frame threads, and at least two, for the large
    // pictures of the heavy codecs, where a seek decodes many pictures each heavy for one
    // core; one thread for the others.
    static constexpr int kThreadsByPictureWeight = -1;

    Decoder() = default;
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // threadCount 0 lets the decoder choose; frame and slice threads are both allowed.
    // Or kThreadsByPictureWeight.
    MediaError open(const AVStream& stream, int threadCount = 1);
    // Feeds one packet (null drains the decoder at the end of the stream) and hands the
    // frames it completes to onFrame. DecodeFailed marks a damaged packet; the stream
    // may still go on. EndOfStream once a drain has given every frame.
    MediaError process(const AVPacket* packet, const FrameHandler& onFrame);
    // On, the frames no other frame refers to are passed over undecoded (for a reader that
    // has fallen behind); off, every frame decodes.
    void setSkippingFramesNothingRefersTo(bool skipping);
    // Forgets buffered frames after a seek.
    void flush();
    void close();

private:
    AVCodecContext* m_context = nullptr;
    AVFrame* m_frame = nullptr;
};
