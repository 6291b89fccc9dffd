/*
 * Connects the player to the video view and the meter. Pictures go to the view by signal; sound
 * samples go through the tap into the callback, from which a repeating timer fetches band values
 * for the meter. The timer runs for the session's whole life, playing or not.
 */
#include "mainprogram/preview/PreviewSession.h"

#include "controls/CMeterCtrl.h"
#include "controls/CVideoView.h"

PreviewSession::PreviewSession(CVideoView& view, CMeterCtrl& meter, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_meter(meter)
{
    connect(&m_player, &PreviewPlayer::frameReady, &m_view, &CVideoView::showPicture);
    m_player.setAudioTap([this](const PreviewPlayer::AudioBuffer& buffer) {
        // Samples are 16-bit, 2 bytes per channel: stereo at 48000 Hz gives 4 bytes per frame and
        // 192000 bytes per second.
        const int bytesPerFrame = 2 * buffer.channels;
        m_audioCallback.OnSamples(reinterpret_cast<const uint8_t*>(buffer.samples), buffer.frameCount * bytesPerFrame,
                                  16, buffer.channels, buffer.sampleRate, buffer.sampleRate * bytesPerFrame,
                                  buffer.levels[0], buffer.levels[1]);
    });
    connect(&m_meterFeed, &QTimer::timeout, this, &PreviewSession::feedMeter);
    m_meterFeed.start(kMeterPeriodMs);
}

PreviewSession::~PreviewSession()
{
    // The player's thread taps into the callback: it ends before the callback goes.
    m_player.closeSource();
}

void PreviewSession::resetMeterAndView()
{
    m_audioCallback.Reset();
    m_meter.ResetBands();
    m_meter.update();
    m_view.clear();
}

void PreviewSession::feedMeter()
{
    CAudioSampleCallback::BandValues values;
    // When there are no values to take, the meter keeps what it last got.
    if (m_audioCallback.takeBandValues(values))
        m_meter.SetValues(values.data(), 0, CAudioSampleCallback::kBandCount);
}
