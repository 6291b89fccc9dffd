#pragma once

#include "designer/editor/dialogs/CDesignerSubDialog.h"

#include "media/AudioSink.h"

#include <memory>
#include <optional>

class CTimeSlider;
class PreviewPlayer;
class QLabel;
class QLineEdit;
struct MenuPage;

// Where a page's background video or music starts. For video the dialog shows the frame
// at the slider; OK stores that time and a new background picture of that frame. For
// music it plays it on the sinks and pauses, a button takes the time played, and OK
// stores the slider's time. Cancel changes nothing.
class CSelectStartTimeDlg : public CDesignerSubDialog {
public:
    // page may be null: the dialog then opens without media. The sinks play the music.
    CSelectStartTimeDlg(std::string hostFolder, MenuPage* page, bool music, AudioSinkFactory sinks,
                        QWidget* parent = nullptr);
    ~CSelectStartTimeDlg() override;

    void accept() override;

private:
    void createControls();
    void LoadTexts();
    bool OpenMedia();
    void OnOpened(int error, double start);
    void OnPlayPause();
    void OnEnterTiming();
    void OnSliderMoved(int trackWidth, int left);
    void OnPlayerNotify(int code, int state);
    void showPlayImage(bool play);
    double currentPosition() const;
    void showFrame(const QImage& frame);
    void GrabStartFrame(double seconds);
    double sliderSeconds() const;

    MenuPage* const m_page;
    const bool m_music;
    std::string m_mediaPath;
    std::optional<double> m_duration; // once the file is open
    bool m_movedBeforeOpen = false;
    bool m_hasMedia = false;
    const AudioSinkFactory m_sinks;
    // Video: the frames at the slider; music: its sound.
    std::unique_ptr<PreviewPlayer> m_player;

    QLabel* m_pVideoWindow = nullptr;
    CTimeSlider* m_pSlider;
    QLineEdit* m_pMediaPath;
    CQvBitmapButton* m_pBtnPlay = nullptr;
    CQvBitmapButton* m_pBtnTakeTime = nullptr;
};
