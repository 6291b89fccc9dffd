/*
 * Lets the user pick the second at which a page's background video or music starts, using one
 * slider and one player. Opening the file is asynchronous: the constructor begins it, and until
 * the player reports the file open m_duration stays empty, so slider moves are only remembered and
 * OK stores nothing. After that the slider drives the player, and the player's time moves the
 * slider only when the user asks for it. OK turns the slider position back into seconds and writes
 * them to the page, for video together with a picture of that frame.
 */
#include "designer/editor/dialogs/CSelectStartTimeDlg.h"

#include "controls/CQvBitmapButton.h"
#include "controls/DefaultFonts.h"
#include "controls/LanguageSection.h"
#include "controls/SkinPicturePlaces.h"
#include "designer/editor/dialogs/CTimeSlider.h"
#include "designer/editor/dialogs/OffGuiThread.h"
#include "designer/media/FramePicture.h"
#include "designer/media/TimeSliderScale.h"
#include "media/PreviewPlayer.h"
#include "menuproject/MenuPage.h"
#include "platform/WideText.h"

#include <QLabel>

#include <QLineEdit>
#include <QPainter>
#include <optional>

namespace {

constexpr int kWidth = 340;
constexpr int kVideoHeight = 360;
constexpr int kMusicHeight = 120;
const char kPlayImage[] = "music/btn_play.bmp";
const char kPauseImage[] = "music/btn_pause.bmp";

} // namespace

CSelectStartTimeDlg::CSelectStartTimeDlg(std::string hostFolder, MenuPage* page, bool music, AudioSinkFactory sinks,
                                         QWidget* parent)
    : CDesignerSubDialog(std::move(hostFolder), "CSelectStartTimeDlg", parent)
    , m_page(page)
    , m_music(music)
    , m_sinks(std::move(sinks))
{
    setWindowTitle(music ? QStringLiteral("Select Music Start Time") : QStringLiteral("Select Video Start Time"));
    createControls();
    placeFrame(kWidth, music ? kMusicHeight : kVideoHeight);
    // The slider's place counts from the dialog's bottom edge, so it can be set only after
    // placeFrame has had the size.
    m_pSlider->setGeometry(20, height() - 55, kWidth - 40, 12);
    LoadTexts();
    // True means only that the page names a file and its opening has begun. OnOpened takes it back
    // when the file turns out to be unplayable or without length.
    m_hasMedia = OpenMedia();
}

CSelectStartTimeDlg::~CSelectStartTimeDlg() = default;

void CSelectStartTimeDlg::createControls()
{
    // hostFolder() is joined without a separator, so it has to end with a slash.
    const std::string skin = hostFolder() + "skin/menu_dlg/";
    if (!m_music) {
        m_pVideoWindow = new QLabel(this);
        m_pVideoWindow->setObjectName(ControlName("videoWindow", 257));
        m_pVideoWindow->setGeometry(10, 52, 320, 240);
        m_pVideoWindow->setAlignment(Qt::AlignCenter);
        m_pVideoWindow->setStyleSheet(QStringLiteral("background: black"));
    }
    m_pSlider = new CTimeSlider(this);
    m_pSlider->setObjectName(ControlName("timeSlider", 258));
    m_pSlider->SetImages(skin + "qvrangeslider_bk.bmp", skin + "qvrangeslider_btn.bmp");
    m_pMediaPath = new QLineEdit(this);
    m_pMediaPath->setObjectName(ControlName("mediaPath", 259));
    m_pMediaPath->setReadOnly(true);
    m_pMediaPath->setFrame(false);
    m_pMediaPath->setFont(ArialFont(15, 6, 400));
    m_pMediaPath->setGeometry(2, 24, kWidth - 4, 18);
    connect(m_pSlider, &CTimeSlider::UWM_TIMESLIDER_MOVED, this, &CSelectStartTimeDlg::OnSliderMoved);
    // Only music has these two buttons. showPlayImage uses m_pBtnPlay unchecked, which holds
    // because its one caller, OnPlayerNotify, is connected for music alone.
    if (m_music) {
        m_pBtnPlay = createButton("playPause", 260, kPlayImage, {10, kMusicHeight - 30, 24, 18});
        m_pBtnTakeTime = createButton("takeTime", 261, "music/btn_enter_timing.bmp", {40, kMusicHeight - 40, 20, 30});
        connect(m_pBtnPlay, &QAbstractButton::clicked, this, &CSelectStartTimeDlg::OnPlayPause);
        connect(m_pBtnTakeTime, &QAbstractButton::clicked, this, &CSelectStartTimeDlg::OnEnterTiming);
    }
}

void CSelectStartTimeDlg::LoadTexts()
{
    // The key functions write into these locals by reference, so the section must be read
    // completely before setAnswerTexts takes both texts.
    QString ok, cancel;
    LanguageSection keys;
    keys.key("title", [this](const QString& text) { setWindowTitle(text); })
        .key("cancel", [&cancel](const QString& text) { cancel = text; })
        .key("ok", [&ok](const QString& text) { ok = text; });
    ReadLanguageSection(LanguageFilePath(hostFolder()), m_music ? "dlg_selectmusictime" : "dlg_selectvideotime", keys);
    setAnswerTexts(ok, cancel);
}

bool CSelectStartTimeDlg::OpenMedia()
{
    // Both early returns leave m_player null, which is why the slots and accept test m_hasMedia
    // before they touch the player.
    if (!m_page)
        return false;
    m_mediaPath = Utf8FromWide(ReadWideField(m_music ? m_page->backgroundmusic : m_page->backgroundvideo));
    if (m_mediaPath.empty())
        return false;
    const double start = m_music ? m_page->musicstarttime : m_page->videostarttime;
    m_player = std::make_unique<PreviewPlayer>();
    if (m_music) {
        m_player->setStreamsToRender(PreviewPlayer::AudioStream);
        m_player->setAudioSinks(m_sinks);
        connect(m_player.get(), &PreviewPlayer::notify, this, &CSelectStartTimeDlg::OnPlayerNotify);
    } else {
        m_player->setStreamsToRender(PreviewPlayer::VideoStream);
        connect(m_player.get(), &PreviewPlayer::frameReady, this, &CSelectStartTimeDlg::showFrame);
    }
    // Connected before openSourceFile so that the result cannot be missed. start travels along by
    // value because OnOpened puts the slider there.
    connect(m_player.get(), &PreviewPlayer::opened, this, [this, start](int error) { OnOpened(error, start); });
    // Opened beside the dialog's thread; the player keeps the place until the file is open.
    m_player->openSourceFile(m_mediaPath);
    m_player->setCurrentPosition(start);
    m_pMediaPath->setText(QString::fromStdString(m_mediaPath));
    return true;
}

// The duration comes with the open. A file that cannot be played, or has no length, leaves the
// dialog with nothing to store.
void CSelectStartTimeDlg::OnOpened(int error, double start)
{
    if (error != int(MediaError::None) || m_player->duration() <= 0) {
        m_hasMedia = false;
        m_pMediaPath->clear();
        m_pSlider->SetPos(0);
        return;
    }
    // Set before the branch below, since sliderSeconds multiplies with it and would otherwise work
    // with a length of 0.
    m_duration = m_player->duration();
    // A thumb moved while the file opened says where to start.
    if (m_movedBeforeOpen)
        m_player->setCurrentPosition(sliderSeconds());
    else
        m_pSlider->SetPos(TimeSliderPositionOfTime(start, *m_duration));
}

double CSelectStartTimeDlg::currentPosition() const
{
    return m_player->currentPosition();
}

double CSelectStartTimeDlg::sliderSeconds() const
{
    return TimeOfTimeSliderPosition(m_pSlider->GetPos(), m_duration.value_or(0));
}

void CSelectStartTimeDlg::showFrame(const QImage& frame)
{
    // The frame keeps its proportions inside 320 by 240: a 1920 by 1080 frame becomes 320 by 180,
    // centred with 30 black pixels above and below.
    if (m_pVideoWindow)
        m_pVideoWindow->setPixmap(
            QPixmap::fromImage(frame.scaled(m_pVideoWindow->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void CSelectStartTimeDlg::showPlayImage(bool play)
{
    const std::string strip = std::string("skin/menu_dlg/") + (play ? kPlayImage : kPauseImage);
    m_pBtnPlay->LoadBitmapFile(hostFolder() + strip, SkinFileBound(strip));
    m_pBtnPlay->update();
}

void CSelectStartTimeDlg::OnPlayPause()
{
    if (!m_hasMedia)
        return;
    // The button's picture is not changed here; it follows the player's state through
    // OnPlayerNotify.
    if (m_player->state() == PreviewPlayer::Running) {
        m_player->pause();
    } else {
        // At the end nothing is left to play, so playing starts over from 0.
        if (m_duration && m_player->currentPosition() >= *m_duration)
            m_player->setCurrentPosition(0);
        m_player->run();
    }
}

// The play image shows while the music does not play; the end of the music brings the
// player back to its start, as a player does.
void CSelectStartTimeDlg::OnPlayerNotify(int code, int state)
{
    if (code != PreviewPlayer::StateChanged)
        return;
    if (state == PreviewPlayer::Stopped)
        m_player->setCurrentPosition(0);
    showPlayImage(state != PreviewPlayer::Running);
}

void CSelectStartTimeDlg::OnEnterTiming()
{
    // The slider is what OK stores, so taking the time played means moving the thumb there.
    if (m_hasMedia && m_duration)
        m_pSlider->SetPos(TimeSliderPositionOfTime(currentPosition(), *m_duration));
}

void CSelectStartTimeDlg::OnSliderMoved(int trackWidth, int left)
{
    // Without media the thumb is held at 0. The width test also keeps the division below from
    // dividing by zero.
    if (!m_hasMedia || trackWidth <= 0) {
        m_pSlider->SetPos(0);
        return;
    }
    // With a track of 300, a thumb at 75 and a length of 120 seconds, this seeks to 75 / 300 * 120
    // = 30 seconds. The cast matters: whole-number division would give 0 for any thumb short of
    // the track's end. Before the open there is no length to multiply with, so only the move is
    // noted and OnOpened seeks later.
    if (m_duration)
        m_player->setCurrentPosition(static_cast<double>(left) / trackWidth * *m_duration);
    else
        m_movedBeforeOpen = true;
}

void CSelectStartTimeDlg::accept()
{
    // Without media, or before the file is open, there is nothing to store.
    if (m_hasMedia && m_duration) {
        if (m_music)
            m_page->musicstarttime = sliderSeconds();
        else
            GrabStartFrame(sliderSeconds());
    }
    CDesignerSubDialog::accept();
}

void CSelectStartTimeDlg::GrabStartFrame(double seconds)
{
    // An unmoved start keeps the page's time and picture and saves grabbing a frame.
    if (!StartTimeMoved(m_page->videostarttime, seconds))
        return;
    m_page->videostarttime = seconds;
    // The work runs on another thread, so it gets its own strings and reads neither the page nor
    // the dialog.
    const std::string host = hostFolder();
    const std::string video = m_mediaPath;
    const std::string replaced = Utf8FromWide(ReadWideField(m_page->background));
    const std::string picture = WaitOffGuiThread(
        [host, video, replaced, seconds] { return SaveFramePicture(host, "PageTemp.bmp", video, replaced, seconds); });
    // The page shows the new picture only once it is written.
    if (!picture.empty())
        WriteWideField(m_page->background, WideFromUtf8(picture));
}
