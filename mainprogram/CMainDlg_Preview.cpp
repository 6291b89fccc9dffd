// The preview of the selected title: transport, the player's notices, capture, the play
// window's pop-up and full screen.
#include "mainprogram/CMainDlg.h"

#include "controls/CImagePreviewBox.h"
#include "controls/CMessageDlg.h"
#include "controls/CMeterCtrl.h"
#include "controls/CQvBitmapButton.h"
#include "controls/CRangeSlider.h"
#include "controls/CSkinSlider.h"
#include "controls/CTimeLabel.h"
#include "controls/CVideoView.h"
#include "controls/SkinGlobals.h"
#include "mainprogram/list/CSourceListFrame.h"
#include "mainprogram/preview/PreviewFullScreen.h"
#include "mainprogram/preview/PreviewKeyFilter.h"
#include "mainprogram/preview/PreviewMenuPlan.h"
#include "mainprogram/preview/PreviewProcessors.h"
#include "mainprogram/preview/PreviewSession.h"
#include "mainprogram/preview/PreviewSubtitles.h"
#include "mainprogram/preview/PreviewVolume.h"
#include "mainprogram/titles/SourceItem.h"
#include "media/DeviceAudioSink.h"
#include "media/PreviewCapture.h"
#include "platform/WideText.h"

#include <QFileDialog>
#include <QMenu>
#include <QVBoxLayout>

#include <utility>

namespace {

// Presses closer together than this end in a single StartPlayback, because TogglePlayPause
// restarts the timer. Two quick presses flip m_bPlaying and flip it back, and the player is then
// told the state it began with.
constexpr int kPlayPauseDelayMs = 200;
// The Play button's picture shows what the next press does: the play picture while paused or
// stopped, the pause picture while playing.
constexpr int kPlayImage = 181;
constexpr int kPauseImage = 180;
constexpr int kMutedImage = 175;
constexpr int kSoundImage = 192;
constexpr int kMeterBands = 46;
constexpr int kMeterSteps = 20;
// The range slider's far end; ShowPlayedTime scales the position in seconds to 0 up to this value.
constexpr double kRangeEnd = 10000.0;

// No language file names this message.
const char kCannotPlayText[] = "This file cannot be played.";

// Drops fractions and shows zero or negative times as 00:00:00. For 3725.9 the whole part is 3725,
// giving 1 hour, 62 % 60 = 2 minutes and 5 seconds: 01:02:05.
QString TimeText(double seconds)
{
    const int whole = seconds > 0 ? static_cast<int>(seconds) : 0;
    return QString::asprintf("%02d:%02d:%02d", whole / 3600, whole / 60 % 60, whole % 60);
}

std::string SourcePathOf(const SourceItem& item)
{
    return Utf8FromWide(ReadWideField(item.media->sourcePath));
}

// The default for m_chooseCaptureFile. A cancelled dialog gives an empty path, which OnCapture
// takes as no capture.
QString ChooseCaptureFile(QWidget* parent)
{
    return QFileDialog::getSaveFileName(parent, QString(), QString(), QStringLiteral("Image Files (*.jpg *.bmp)"));
}

} // namespace

// Builds the preview in order of dependence: the view and the meter first, as the session holds on
// to both, then the full-screen helper and the subtitles, which work with the session's player,
// and at last the connections.
void CMainDlg::CreatePreview()
{
    m_pVideoView = new CVideoView(m_pPlayWnd);
    m_pVideoView->setObjectName(QStringLiteral("m_pVideoView"));
    auto* fill = new QVBoxLayout(m_pPlayWnd);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_pVideoView);
    // Stays hidden until OnPreviewOpened finds a video stream, so that the play window behind it
    // can show a thumbnail.
    m_pVideoView->hide();
    m_MeterCtrl = new CMeterCtrl(this);
    m_MeterCtrl->setObjectName(QStringLiteral("m_MeterCtrl"));
    m_MeterCtrl->setGeometry(QRect());
    m_MeterCtrl->SetLayout(kMeterBands, kMeterSteps);
    m_MeterCtrl->StartTimer(PreviewSession::kMeterPeriodMs);
    m_previewSession = std::make_unique<PreviewSession>(*m_pVideoView, *m_MeterCtrl);
    m_previewSession->player().setAudioSinks(&DeviceAudioSink::Make);
    m_chooseCaptureFile = &ChooseCaptureFile;

    PreviewFullScreen::Controls controls;
    controls.window = this;
    controls.playWnd = m_pPlayWnd;
    controls.rangeSlider = m_pRangeSlider;
    controls.editTotalTime = m_pEditTotalTime;
    controls.editPlayedTime = m_pEditPlayedTime;
    // Lists the window's direct children as they are now; a control created later would be missing
    // from the full-screen helper's list. The video view is a child of the play window and so is
    // not among them.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != m_pPlayWnd && child != m_pRangeSlider && child != m_pEditTotalTime && child != m_pEditPlayedTime)
            controls.others.push_back(child);
    }
    m_previewFullScreen = std::make_unique<PreviewFullScreen>(std::move(controls));

    PreviewPlayer& player = m_previewSession->player();
    m_previewSubtitles = std::make_unique<PreviewSubtitles>(player, kDiskLookLimit);
    connect(m_previewSubtitles.get(), &PreviewSubtitles::silent, this, [](const std::string& path) {
        ShowMessageOk(QString::fromStdString("The subtitles do not show yet: the disk of \"" + path
                                             + "\" did not answer. They show once it answers."));
    });
    connect(&player, &PreviewPlayer::notify, this, &CMainDlg::OnPlayerNotify);
    connect(&player, &PreviewPlayer::opened, this, &CMainDlg::OnPreviewOpened);
    // Single shot, so one press leads to one StartPlayback and not to a repeating one.
    m_playPauseTimer.setSingleShot(true);
    m_playPauseTimer.setInterval(kPlayPauseDelayMs);
    connect(&m_playPauseTimer, &QTimer::timeout, this, &CMainDlg::StartPlayback);
    connect(m_pBtnPlay, &QAbstractButton::clicked, this, &CMainDlg::TogglePlayPause);
    connect(m_pBtnStop, &QAbstractButton::clicked, this, &CMainDlg::OnPlayerStop);
    connect(m_pBtnVoice, &QAbstractButton::clicked, this, &CMainDlg::OnMute);
    connect(m_pBtnCapture, &QAbstractButton::clicked, this, &CMainDlg::OnCapture);
    // A child of the window, so the window's own objects can be found by whoever holds it.
    m_capture = std::make_unique<PreviewCaptureThread>(this);
    connect(m_capture.get(), &PreviewCaptureThread::finished, this, &CMainDlg::OnCaptureFinished);
    connect(m_pBtnPrev, &QAbstractButton::clicked, this, &CMainDlg::OnPlayerPrevious);
    connect(m_pBtnNext, &QAbstractButton::clicked, this, &CMainDlg::OnPlayerNext);
    connect(m_pVoiceSlider, &CSkinSlider::UWM_SLIDER_TRACKING, this,
            [this](CSkinSlider*, int position) { OnVolumeTracking(position); });
    connect(m_pVideoView, &CVideoView::doubleClicked, this, &CMainDlg::OnToggleFullScreen);
    // Lets the view take the keyboard by click or Tab, so that the key filter installed below sees
    // keys pressed there.
    m_pVideoView->setFocusPolicy(Qt::StrongFocus);
    // The callbacks tell the filter whether full screen is on, toggle play and pause, and leave
    // full screen. The window owns the filter.
    auto* keys = new PreviewKeyFilter({[this] { return m_bFullScreen; }, [this] { TogglePlayPause(); },
                                       [this] {
                                           // The flag changes before SetFullScreen, the same order
                                           // as in OnToggleFullScreen, so code called from there
                                           // already sees the new mode.
                                           m_bFullScreen = false;
                                           SetFullScreen(false);
                                       }},
                                      this);
    m_pVideoView->installEventFilter(keys);
    m_pPlayWnd->installEventFilter(keys);
    // Full screen fills this window with the play window; the keys act wherever the focus is.
    installEventFilter(keys);
}

// Replaces the device sinks set in CreatePreview, and so has to be called after it.
void CMainDlg::setPreviewSinks(AudioSinkFactory sinks)
{
    m_previewSession->player().setAudioSinks(std::move(sinks));
}

// Takes the new selection, or null for none. The closing test also looks at m_bPlaying because a
// press on Play sets that flag up to 200 ms before StartPlayback sets m_pPreviewTitle. A source
// can be open with neither set when the trim slider opened it for its seeks; that one is closed.
void CMainDlg::OnListSelChange(SourceItem* selected)
{
    m_selectedTitle = selected;
    // A previewed title keeps the preview and the displays; otherwise they show the new row.
    if (!m_pPreviewTitle && selected) {
        EnableTrimControls(selected->media->isStillImage != 0);
        ShowSelectedRow();
    }
    // A previewed title keeps the preview; otherwise the player lets its source go.
    if (!m_pPreviewTitle && !m_bPlaying)
        m_previewSession->player().closeSource();
}

// Changes the flag and the button's picture at once and leaves the player to StartPlayback, which
// reads the flag when the timer fires.
void CMainDlg::TogglePlayPause()
{
    PreviewPlayer& player = m_previewSession->player();
    // With no selection a press still works while something plays, so that it can be paused.
    if (!m_selectedTitle && !m_bPlaying)
        return;
    const bool idle = player.state() == PreviewPlayer::NoSource || player.state() == PreviewPlayer::Stopped;
    // A still image cannot start a preview. The other conditions keep the press working when a
    // still image is merely selected while another title is being previewed.
    if (idle && !m_pPreviewTitle && m_selectedTitle && m_selectedTitle->media->isStillImage)
        return;
    // Reads the flag before it flips: if m_bPlaying is true the play picture is set, and the next
    // line makes it false. Swapping the two lines would show the wrong picture.
    m_pBtnPlay->setCurrentImageId(m_bPlaying ? kPlayImage : kPauseImage);
    m_bPlaying = !m_bPlaying;
    m_playPauseTimer.start();
}

// Carries out what m_bPlaying asks for once the presses have settled: open and run a title when no
// source is held, run the source already open, or pause it.
void CMainDlg::StartPlayback()
{
    PreviewPlayer& player = m_previewSession->player();
    // While muted the volume is left alone; OnMute sends the slider's volume when the sound
    // returns.
    if (m_bPlaying && !m_bMuted)
        player.setVolume(PlayerVolumeOfSlider(m_pVoiceSlider->GetPos()));
    if (m_bPlaying && player.state() == PreviewPlayer::NoSource) {
        if (!m_selectedTitle)
            return;
        // From here the preview is tied to this title, and a later change of selection does not
        // move it.
        m_pPreviewTitle = m_selectedTitle;
        MediaRecord& media = *m_pPreviewTitle->media;
        PreviewProcessors::ApplyPreviewProcessors(player, m_pPreviewTitle, m_encodingRecord);
        m_previewSubtitles->read(*m_pPreviewTitle, m_encodingRecord);
        // Opened beside the window's thread: the play window and the total time follow once
        // it is open (OnPreviewOpened).
        m_trimEdgeAwaitingOpen.reset();
        // A trim edge still awaiting an earlier open was dropped just above; otherwise
        // OnPreviewOpened would set it from this new open. The seek and the run below are
        // requested straight away, without waiting for that notice.
        player.openSourceFile(SourcePathOf(*m_pPreviewTitle));
        if (media.supportSeeking)
            player.setCurrentPosition(media.startSeconds);
        player.run();
        // The two flags exclude each other: playing is inPreview 1 and previewPaused 0, paused is
        // the reverse, and idle has both at 0. They are set before the row is redrawn.
        media.inPreview = 1;
        media.previewPaused = 0;
        RedrawPreviewedRow();
        return;
    }
    if (m_bPlaying) {
        // A source can be open without a previewed title, when the trim slider opened it; the
        // selected title then becomes the previewed one.
        if (!m_pPreviewTitle)
            m_pPreviewTitle = m_selectedTitle;
        if (m_pPreviewTitle) {
            m_pPreviewTitle->media->inPreview = 1;
            m_pPreviewTitle->media->previewPaused = 0;
        }
        player.run();
        RedrawPreviewedRow();
        return;
    }
    if (m_pPreviewTitle) {
        m_pPreviewTitle->media->previewPaused = 1;
        m_pPreviewTitle->media->inPreview = 0;
    }
    player.pause();
    RedrawPreviewedRow();
}

// Finishes what StartPlayback or the trim slider began, with the result of the open.
void CMainDlg::OnPreviewOpened(int error)
{
    // Takes the waiting edge and clears it in one step, before the error test, so a failed open
    // does not leave it for the next one.
    const std::optional<bool> trimEdge = std::exchange(m_trimEdgeAwaitingOpen, std::nullopt);
    if (error != int(MediaError::None)) {
        // The trim slider's own open fails without a word, as its seek then does nothing.
        if (m_pPreviewTitle) {
            // The preview is idle before the message appears, so the button and the row are
            // already right while it stands.
            ReturnPreviewToIdle();
            ShowMessageOk(QString::fromLatin1(kCannotPlayText));
        }
        return;
    }
    // Tests whether an edge is waiting, not which one: a held false is an edge too.
    if (trimEdge)
        SetTrimEdgeFromPlayer(*trimEdge);
    // Opened for the trim slider's seeks, with no Play since: the play window stays as it is.
    if (!m_pPreviewTitle)
        return;
    const PreviewPlayer& player = m_previewSession->player();
    // Sound alone: the play window shows the title's thumbnail.
    if (player.renderedStreams() & PreviewPlayer::VideoStream) {
        m_pVideoView->show();
    } else {
        ShowThumbnail(*m_pPreviewTitle->media);
        m_pVideoView->hide();
    }
    // Written here and not in StartPlayback because the duration is read from the opened source.
    m_pEditTotalTime->setText(TimeText(player.duration()));
    ShowPlayedTime();
}

// The default picture's path is joined to g_programFolder without a separator, so that folder has
// to end with one.
void CMainDlg::ShowThumbnail(const MediaRecord& media)
{
    m_pPlayWnd->SetImageFile(Utf8FromWide(ReadWideField(media.thumbnailPath)),
                             g_programFolder + "skin/default_small.jpeg");
}

// A negative row means that no row can be redrawn, and the call does nothing.
void CMainDlg::RedrawPreviewedRow()
{
    if (const int row = GetPreviewedRow(); row >= 0)
        m_pListSource->RedrawItem(row);
}

// Resets the flag and the picture, then asks the player to stop. The rest happens when the Stopped
// notice reaches OnPlayerNotify, which calls ReturnPreviewToIdle.
void CMainDlg::OnPlayerStop()
{
    PreviewPlayer& player = m_previewSession->player();
    if (player.state() == PreviewPlayer::NoSource || player.state() == PreviewPlayer::Stopped)
        return;
    m_bPlaying = false;
    m_pBtnPlay->setCurrentImageId(kPlayImage);
    // The stopped notice finishes the stop.
    player.stop();
}

void CMainDlg::OnMute()
{
    PreviewPlayer& player = m_previewSession->player();
    m_bMuted = !m_bMuted;
    m_pBtnVoice->setCurrentImageId(m_bMuted ? kMutedImage : kSoundImage);
    player.setMute(m_bMuted);
    // The slider may have moved while muted, and OnVolumeTracking held those changes back, so the
    // current position is sent now.
    if (!m_bMuted)
        player.setVolume(PlayerVolumeOfSlider(m_pVoiceSlider->GetPos()));
}

void CMainDlg::OnVolumeTracking(int position)
{
    if (!m_bMuted)
        m_previewSession->player().setVolume(PlayerVolumeOfSlider(position));
}

// Shows the position as text and on the range slider. At 30 of 120 seconds the slider gets 10000 /
// 120 * 30 = 2500, a quarter of its range.
void CMainDlg::ShowPlayedTime()
{
    const PreviewPlayer& player = m_previewSession->player();
    const double position = player.currentPosition();
    m_pEditPlayedTime->setText(TimeText(position));
    // Paints at once instead of waiting for the event loop to reach a posted update.
    m_pEditPlayedTime->repaint();
    // A zero or unknown duration leaves the slider at its start.
    const double duration = player.duration();
    m_pRangeSlider->SetPosition(duration > 0 ? kRangeEnd / duration * position : 0.0, false);
}

// The time is refreshed first, while the source is still open, since ReturnPreviewToIdle closes
// it.
void CMainDlg::OnPlayerNotify(int code, int state)
{
    ShowPlayedTime();
    if (code == PreviewPlayer::StateChanged && state == PreviewPlayer::Stopped)
        ReturnPreviewToIdle();
}

// Reached from the Stopped notice, from a failed open, and directly from MovePreviewToRow. A
// second call finds no previewed title and skips the row and the thumbnail.
void CMainDlg::ReturnPreviewToIdle()
{
    m_previewSubtitles->forget();
    PreviewPlayer& player = m_previewSession->player();
    player.setStreamsToRender(PreviewPlayer::kAllStreams);
    m_bPlaying = false;
    m_pBtnPlay->setCurrentImageId(kPlayImage);
    player.closeSource();
    m_previewSession->resetMeterAndView();
    m_pVideoView->hide();
    m_pRangeSlider->SetPosition(0.0, true);
    // The flags are cleared before the row is redrawn, and the pointer is dropped last, because
    // the steps between still work on the previewed title.
    if (m_pPreviewTitle) {
        MediaRecord& media = *m_pPreviewTitle->media;
        media.previewPaused = 0;
        media.inPreview = 0;
        RedrawPreviewedRow();
        ShowThumbnail(media);
        m_pPreviewTitle = nullptr;
    }
}

// Saves the current picture of a playing or paused video to a file the user picks; the capture
// thread reads it and reports to OnCaptureFinished.
void CMainDlg::OnCapture()
{
    const PreviewPlayer& player = m_previewSession->player();
    // While the file opens its streams are not known yet: the press does nothing, as while stopped.
    if (player.state() == PreviewPlayer::NoSource || player.state() == PreviewPlayer::Stopped || player.isOpening())
        return;
    if (!(player.renderedStreams() & PreviewPlayer::VideoStream)) {
        ShowMessageOk(texts.value("messagetips/cannotcapture"));
        return;
    }
    // One picture at a time: the press that comes while one is read does nothing.
    if (m_capture->isRunning())
        return;
    // Source and position are taken before the dialog opens, so the picture is from the moment of
    // the press even if playback moves on while a file is being chosen.
    const std::string source = player.sourceFile();
    const double seconds = player.currentPosition();
    const QString path = m_chooseCaptureFile(this);
    if (!path.isEmpty())
        m_capture->start(source, seconds, path.toStdString());
}

// A result other than CannotCapture ends without a message.
void CMainDlg::OnCaptureFinished(CaptureResult result)
{
    if (result == CaptureResult::CannotCapture)
        ShowMessageOk(texts.value("messagetips/cannotcapture"));
}

// Collects the player's and the window's present state for the menu's marks; ShowPreviewPopup
// calls it right before showing the menu.
void CMainDlg::PreparePreviewMenu(QMenu& menu)
{
    const PreviewPlayer& player = m_previewSession->player();
    PreviewMenuPlan::Preview preview;
    preview.state = player.state();
    preview.rendersVideo = (player.renderedStreams() & PreviewPlayer::VideoStream) != 0;
    preview.sizeMode = m_pVideoView->sizeMode();
    preview.balance = player.balance();
    preview.playing = m_bPlaying;
    preview.fullScreen = m_bFullScreen;
    preview.muted = m_bMuted;
    preview.busy = !isIdle;
    PreviewMenuPlan::Prepare(menu, preview, texts.value("play"), texts.value("pause"));
}

void CMainDlg::OnPreviewCommand(int command)
{
    // SizeModeOf gives a negative number for a command that is not a size mode, and such a command
    // goes on to the switch.
    if (const int sizeMode = PreviewMenuPlan::SizeModeOf(command); sizeMode >= 0) {
        m_pVideoView->setSizeMode(sizeMode);
        return;
    }
    switch (command) {
    case PreviewMenuPlan::FullScreen:
        OnToggleFullScreen();
        break;
    case PreviewMenuPlan::ChannelBalance:
    case PreviewMenuPlan::ChannelLeft:
    case PreviewMenuPlan::ChannelRight:
        m_previewSession->player().setBalance(PreviewMenuPlan::BalanceOf(command));
        break;
    case PreviewMenuPlan::VolumeUp:
    case PreviewMenuPlan::VolumeDown:
        m_pVoiceSlider->SetPos(VolumeStep(m_pVoiceSlider->GetPos(), command == PreviewMenuPlan::VolumeUp));
        m_pVoiceSlider->update();
        // Reads the position back from the slider, so the player gets what the slider really
        // holds. While muted the slider still moves, but the player's volume waits for OnMute.
        OnVolumeTracking(m_pVoiceSlider->GetPos());
        break;
    default:
        break;
    }
}
