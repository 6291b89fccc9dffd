/*
 * Converts frames through one swscale context into one output frame that is used again for each
 * conversion. open() fixes the input's size and format from a sample, and process() refuses a
 * frame that differs, so a change in the stream needs another open(). Each failure in open() ends
 * closed, with nothing half built.
 */
#include "media/Scaler.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

Scaler::~Scaler()
{
    close();
}

MediaError Scaler::open(const AVFrame& sample, int width, int height, AVPixelFormat to)
{
    close();
    if (sample.width <= 0 || sample.height <= 0 || width <= 0 || height <= 0)
        return MediaError::ScaleFailed;
    const auto from = static_cast<AVPixelFormat>(sample.format);
    m_context
        = sws_getContext(sample.width, sample.height, from, width, height, to, SWS_BICUBIC, nullptr, nullptr, nullptr);
    m_output = av_frame_alloc();
    if (!m_context || !m_output) {
        close();
        return MediaError::ScaleFailed;
    }
    // Decode with the matrix and range the stream declares, as the ffmpeg command does.
    const int matrix = sample.colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : sample.colorspace;
    const int fullRange = sample.color_range == AVCOL_RANGE_JPEG || from == AV_PIX_FMT_YUVJ420P
        || from == AV_PIX_FMT_YUVJ422P || from == AV_PIX_FMT_YUVJ444P;
    // The output gets the default matrix at full range. Brightness 0 and 1 << 16, which is 1.0 in
    // 16.16 fixed point, leave the picture's levels as they are.
    sws_setColorspaceDetails(m_context, sws_getCoefficients(matrix), fullRange, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                             0, 1 << 16, 1 << 16);
    m_output->width = width;
    m_output->height = height;
    m_output->format = to;
    if (av_frame_get_buffer(m_output, 0) < 0) {
        close();
        return MediaError::OutOfMemory;
    }
    m_inputWidth = sample.width;
    m_inputHeight = sample.height;
    m_inputFormat = sample.format;
    return MediaError::None;
}

MediaError Scaler::process(const AVFrame& in)
{
    if (!m_context || in.width != m_inputWidth || in.height != m_inputHeight || in.format != m_inputFormat)
        return MediaError::ScaleFailed;
    // If someone still holds a reference to the last result, this gives the frame a new buffer
    // instead of overwriting theirs.
    if (av_frame_make_writable(m_output) < 0)
        return MediaError::OutOfMemory;
    const int rows = sws_scale(m_context, in.data, in.linesize, 0, in.height, m_output->data, m_output->linesize);
    return rows > 0 ? MediaError::None : MediaError::ScaleFailed;
}

void Scaler::close()
{
    // Both frees accept null, so closing twice is harmless.
    sws_freeContext(m_context);
    m_context = nullptr;
    av_frame_free(&m_output);
    m_inputWidth = m_inputHeight = 0;
    m_inputFormat = -1;
}
