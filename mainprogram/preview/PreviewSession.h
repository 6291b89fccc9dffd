#pragma once

#include "media/CAudioSampleCallback.h"
#include "media/PreviewPlayer.h"

#include <QObject>
#include <QTimer>

class CMeterCtrl;
class CVideoView;

// The main window's preview without the window: the player, its pictures in a video view
// and its sound's spectrum in the meter. The audio thread's band values cross under the
// callback's mutex; a GUI timer hands them to the meter.
class PreviewSession : public QObject {
    Q_OBJECT
public:
    static constexpr int kMeterPeriodMs = 33;

    PreviewSession(CVideoView& view, CMeterCtrl& meter, QObject* parent = nullptr);
    ~PreviewSession() override;

    PreviewPlayer& player() { return m_player; }
    // The end of a preview: the meter's bars restart from 0 and the view forgets its picture.
    void resetMeterAndView();

private:
    void feedMeter();

    CVideoView& m_view;
    CMeterCtrl& m_meter;
    CAudioSampleCallback m_audioCallback;
    PreviewPlayer m_player;
    QTimer m_meterFeed;
};
