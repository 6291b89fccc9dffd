// Trimming: the start, end and duration edits, the range slider under the preview, the
// commands that take times from them or from the play position, and Done, which stores
// the range into the title and the menu project files.
#include "mainprogram/CMainDlg.h"

#include "controls/CImagePreviewBox.h"
#include "controls/CMessageDlg.h"
#include "controls/CQvBitmapButton.h"
#include "controls/CRangeSlider.h"
#include "controls/CTimeLabel.h"
#include "controls/CTimeMaskEdit.h"
#include "controls/SkinGlobals.h"
#include "mainprogram/list/CSourceListFrame.h"
#include "mainprogram/preview/PreviewProcessors.h"
#include "mainprogram/preview/PreviewSession.h"
#include "mainprogram/preview/PreviewSubtitles.h"
#include "mainprogram/titles/SourceItem.h"
#include "mainprogram/titles/TrimTimes.h"
#include "menuproject/MenuProjectUpkeep.h"
#include "platform/WideText.h"

#include <cmath>

namespace {

using TrimTimes::Verdict;

std::int64_t ReadEdit(const CTimeMaskEdit& edit)
{
    return TrimTimes::ParseTimeEdit(edit.text().toStdString());
}

void SetEdit(CTimeMaskEdit& edit, std::int64_t seconds)
{
    edit.SetText(QString::fromStdString(TrimTimes::TimeEditDigits(seconds)));
}

void SetLabel(CTimeLabel& label, std::int64_t seconds)
{
    label.setText(QString::fromStdString(TrimTimes::TimeLabelText(seconds)));
    // Qt's repaint() draws the label at once rather than when control returns to the event loop.
    label.repaint();
}

// Where no slider value can be worked out for the time and duration, the handle goes to the left
// end, 0.
double SliderValueOf(std::int64_t seconds, std::int64_t durationSeconds)
{
    return static_cast<double>(TrimTimes::SliderValue(seconds, durationSeconds).value_or(0));
}

} // namespace

void CMainDlg::connectTrimControls()
{
    connect(m_pBtnMarkedStartFromEdit, &QAbstractButton::clicked, this, &CMainDlg::ApplyStartFromEdit);
    connect(m_pBtnMarkedStartFromSliderCurPos, &QAbstractButton::clicked, this, &CMainDlg::OnSetStart);
    connect(m_pBtnMarkedEndFromEdit, &QAbstractButton::clicked, this, &CMainDlg::ApplyEndFromEdit);
    connect(m_pBtnMarkedEndFromSliderCurPos, &QAbstractButton::clicked, this, &CMainDlg::OnSetEnd);
    connect(m_pBtnMarkedDuration, &QAbstractButton::clicked, this, &CMainDlg::OnSetDuration);
    connect(m_pBtnEnterTiming, &QAbstractButton::clicked, this, &CMainDlg::OnTimingDone);
    connect(m_pRangeSlider, &CRangeSlider::rangeChanged, this, &CMainDlg::OnRangeChanged);
}

// Null when no row is selected, so callers must test the result.
SourceItem* CMainDlg::GetSelectedRowTitle() const
{
    const int row = m_pListSource->GetCurSel();
    return row >= 0 ? m_pListSource->GetItemData(row) : nullptr;
}

// The title in the preview goes before the selected row, so the trim commands keep acting on the
// previewed title when the selection moves elsewhere.
SourceItem* CMainDlg::GetCurrentTitle() const
{
    return m_pPreviewTitle ? m_pPreviewTitle : GetSelectedRowTitle();
}

// Rows are matched by title pointer. The result is -1 when the previewed title has no row, and
// callers must then leave the list alone.
int CMainDlg::GetPreviewedRow() const
{
    for (int row = 0; row < m_pListSource->GetCount(); ++row) {
        if (m_pListSource->GetItemData(row) == m_pPreviewTitle)
            return row;
    }
    return -1;
}

// Gate for the commands that change the range: null for an empty list, for no current title and
// for media that cannot seek. The list count is tested first, so with an empty list neither the
// previewed title nor a row is looked at.
SourceItem* CMainDlg::GetTrimmableTitle() const
{
    if (m_pListSource->GetCount() == 0)
        return nullptr;
    SourceItem* title = GetCurrentTitle();
    return title && title->media->supportSeeking ? title : nullptr;
}

// True only for Accepted, so callers can return on false without a message of their own. Refused
// ends the command silently; the two error verdicts tell the user why.
bool CMainDlg::ReportTrimVerdict(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Accepted:
        return true;
    case Verdict::ErrorStartTime:
        ShowMessageOk(texts.value("messagetips/errorstarttime"));
        break;
    case Verdict::TimeOverflow:
        ShowMessageOk(texts.value("messagetips/timeoverflow"));
        break;
    case Verdict::Refused:
        break;
    }
    return false;
}

// Reads both edits, checks them as a pair and moves the slider handles to match. It writes nothing
// to the title: the range is stored only in OnTimingDone. On a bad pair the slider stays where it
// was.
void CMainDlg::ApplyStartFromEdit()
{
    const SourceItem* title = GetTrimmableTitle();
    if (!title)
        return;
    const std::int64_t duration = title->media->durationSeconds;
    const std::int64_t start = ReadEdit(*m_pEditStart);
    const std::int64_t end = ReadEdit(*m_pEditEnd);
    if (!ReportTrimVerdict(TrimTimes::CheckTypedRange(start, end, duration)))
        return;
    m_pRangeSlider->SetRange(SliderValueOf(start, duration), SliderValueOf(end, duration));
}

void CMainDlg::ApplyEndFromEdit()
{
    // The start command already reads and applies both edits, so the end needs no code of its own.
    ApplyStartFromEdit();
}

void CMainDlg::OnSetStart()
{
    SetTrimEdgeFromPlayer(false);
}

void CMainDlg::OnSetEnd()
{
    SetTrimEdgeFromPlayer(true);
}

// Takes the play position as one edge: it is checked against the opposite slider handle, written
// into its edit, and then applied through ApplyStartFromEdit, which checks the two edits once more
// as a pair.
void CMainDlg::SetTrimEdgeFromPlayer(bool end)
{
    const PreviewPlayer& player = m_previewSession->player();
    if (player.state() == PreviewPlayer::NoSource)
        return;
    // The place is known once the file is open: the edge follows then (OnPreviewOpened).
    if (player.isOpening()) {
        // Only one edge can wait: a second request made while the file is still opening replaces
        // the first. True stands for the end, false for the start.
        m_trimEdgeAwaitingOpen = end;
        return;
    }
    const SourceItem* title = GetTrimmableTitle();
    if (!title)
        return;
    const double position = player.currentPosition();
    const std::int64_t duration = title->media->durationSeconds;
    const TrimTimes::Verdict verdict = end
        ? TrimTimes::CheckPositionAsEnd(position, m_pRangeSlider->left(), duration)
        : TrimTimes::CheckPositionAsStart(position, m_pRangeSlider->right(), duration);
    if (!ReportTrimVerdict(verdict))
        return;
    // The edits hold whole seconds, so the fraction is dropped: a position of 12.9 is entered as
    // 12.
    SetEdit(end ? *m_pEditEnd : *m_pEditStart, static_cast<std::int64_t>(std::trunc(position)));
    ApplyStartFromEdit();
}

// Keeps the start and moves the end: a start of 10 with a length of 25 puts 35 into the end edit.
// ApplyEndFromEdit then checks the new pair and moves the slider.
void CMainDlg::OnSetDuration()
{
    const SourceItem* title = GetTrimmableTitle();
    if (!title)
        return;
    const std::int64_t length = ReadEdit(*m_pEditDuration);
    const std::int64_t start = ReadEdit(*m_pEditStart);
    if (!ReportTrimVerdict(TrimTimes::CheckDuration(start, length, title->media->durationSeconds)))
        return;
    SetEdit(*m_pEditEnd, start + length);
    ApplyEndFromEdit();
}

// Stores what the edits hold. A still image takes its duration only; seekable media take start and
// end; other media are left unchanged.
void CMainDlg::OnTimingDone()
{
    if (IsBusy() || m_pListSource->GetCount() == 0)
        return;
    SourceItem* title = GetCurrentTitle();
    if (!title)
        return;
    MediaRecord& media = *title->media;
    // The row serves only to redraw the list. It is negative when the title has no row, and the
    // values are stored all the same.
    const int row = m_pPreviewTitle ? GetPreviewedRow() : m_pListSource->GetCurSel();
    if (media.isStillImage) {
        const std::int64_t seconds = ReadEdit(*m_pEditDuration);
        // The upper bound keeps the cast to 32 bits below from losing digits; zero is refused as
        // well.
        if (seconds <= 0 || seconds > INT32_MAX) {
            ShowMessageOk(texts.value("messagetips/errorimagesduration"));
        } else {
            title->stillDurationSeconds = static_cast<std::int32_t>(seconds);
            if (row >= 0)
                m_pListSource->RedrawItem(row);
        }
        // Reached after a refused duration too; the title then still has its former one.
        EstimateOutputSize(0);
        return;
    }
    if (!media.supportSeeking)
        return;
    const std::int64_t start = ReadEdit(*m_pEditStart);
    const std::int64_t end = ReadEdit(*m_pEditEnd);
    if (ReportTrimVerdict(TrimTimes::CheckDone(start, end, media.durationSeconds))) {
        media.startSeconds = static_cast<std::int32_t>(start);
        media.endSeconds = static_cast<std::int32_t>(end);
        // Must follow the two assignments, since it computes the duration from the stored times
        // and not from the edits.
        ShowTrimDuration();
        if (row >= 0)
            m_pListSource->RedrawItem(row);
        MenuProjectUpkeep(g_programFolder)
            .UpdateTitleTimes(title->titleId.value(), media.startSeconds, media.endSeconds);
    }
    EstimateOutputSize(0);
}

// Part tells which handle moved: 0 the left, 1 the right, 2 both. A left move also seeks the
// preview to the new start.
void CMainDlg::OnRangeChanged(int part)
{
    SourceItem* title = m_pListSource->GetCount() > 0 ? GetCurrentTitle() : nullptr;
    const std::int64_t duration = title ? title->media->durationSeconds : 0;
    if (!title || duration <= 0 || !title->media->supportSeeking) {
        m_pRangeSlider->UWM_RANGE_RESET();
        return;
    }
    const double left = m_pRangeSlider->left();
    const double right = m_pRangeSlider->right();
    const std::int64_t start = TrimTimes::SecondOfSliderValue(left, duration);
    const std::int64_t end = TrimTimes::SecondOfSliderValue(right, duration);
    // Both ends are whole seconds, so handles lying close together can fall on the same one, say
    // 12 and 12. Such an empty range resets the slider.
    if (end <= start) {
        m_pRangeSlider->UWM_RANGE_RESET();
        return;
    }
    PreviewPlayer& player = m_previewSession->player();
    // Without an open source there is nothing to seek in, so the title's file is opened first. An
    // edge still waiting from an earlier opening is dropped before that, or it would be applied to
    // this one.
    if (player.state() == PreviewPlayer::NoSource) {
        PreviewProcessors::ClearPreviewProcessors(player, title);
        m_previewSubtitles->forget();
        // Opened beside the window's thread; the seek below waits in the player for it.
        m_trimEdgeAwaitingOpen.reset();
        player.openSourceFile(Utf8FromWide(ReadWideField(title->media->sourcePath)));
    }
    if (part == 0 || part == 2) {
        // The player takes whole slider units, so a handle at 437.8 seeks to 437.
        player.setTrackingPosition(static_cast<int>(std::trunc(left)));
        m_pRangeSlider->SetPosition(left, true);
    }
    // The end edit is written before OnSetStart, which finishes by checking both edits together;
    // with the old end still there, a valid new start could be turned down.
    if (part == 1 || part == 2)
        SetEdit(*m_pEditEnd, end);
    // The start edit is filled from the player's position, not from the start computed above.
    // While the file is opening, this call only notes that the start edge is waiting.
    if (part == 0 || part == 2)
        OnSetStart();
    // Taken from the slider's seconds: handles at 10 and 35 show 25.
    SetEdit(*m_pEditDuration, end - start);
}

void CMainDlg::ShowStartTime()
{
    if (const SourceItem* title = GetCurrentTitle())
        SetEdit(*m_pEditStart, title->media->startSeconds);
}

void CMainDlg::ShowEndTime()
{
    if (const SourceItem* title = GetCurrentTitle())
        SetEdit(*m_pEditEnd, title->media->endSeconds);
}

void CMainDlg::ShowTrimDuration()
{
    // Widened to 64 bits before the subtraction, so that the difference of two 32-bit times cannot
    // overflow.
    if (const SourceItem* title = GetCurrentTitle())
        SetEdit(*m_pEditDuration, std::int64_t{title->media->endSeconds} - title->media->startSeconds);
}

void CMainDlg::ShowTotalTime()
{
    if (const SourceItem* title = GetCurrentTitle())
        SetLabel(*m_pEditTotalTime, title->media->durationSeconds);
}

void CMainDlg::ShowSelectedRow()
{
    SourceItem* title = GetSelectedRowTitle();
    if (!title)
        return;
    const MediaRecord& media = *title->media;
    ShowTrimDuration();
    ShowEndTime();
    ShowStartTime();
    ShowTotalTime();
    // While a title is in the preview, the played time belongs to it and is not overwritten here.
    if (!m_pPreviewTitle)
        SetLabel(*m_pEditPlayedTime, media.startSeconds);
    // Must come after ShowTrimDuration, which has filled the same edit with end minus start; a
    // still image shows its own duration instead.
    if (media.isStillImage)
        SetEdit(*m_pEditDuration, title->stillDurationSeconds);
    ShowThumbnail(media);
    m_previewSession->player().closeSource();
    // A still image has no duration to divide: its slider shows the whole range.
    const std::int64_t duration = media.durationSeconds;
    const double left = duration > 0 ? SliderValueOf(media.startSeconds, duration) : 0.0;
    const double right = duration > 0 ? SliderValueOf(media.endSeconds, duration) : TrimTimes::kSliderUnits;
    m_pRangeSlider->SetRange(left, right);
    m_pRangeSlider->SetPosition(left, true);
    m_pRangeSlider->update();
}

// The argument works against the name: true turns the controls off. The duration edit and the Done
// button are not in the list below, as OnTimingDone needs both for a still image.
void CMainDlg::EnableTrimControls(bool disable)
{
    // The start edit stands for the whole group. With disable true and the edit already off, false
    // != true returns at once, so the controls must be switched together and only here.
    if (m_pEditStart->isEnabled() != disable)
        return;
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_pEditStart, m_pEditEnd, m_pBtnMarkedStartFromEdit, m_pBtnMarkedStartFromSliderCurPos,
             m_pBtnMarkedEndFromEdit, m_pBtnMarkedEndFromSliderCurPos, m_pBtnMarkedDuration, m_pBtnPlay})
        control->setEnabled(!disable);
}

// Clears the displays only; the times stored in the titles stay as they are.
void CMainDlg::ResetTimeDisplays()
{
    m_pRangeSlider->UWM_RANGE_RESET();
    SetLabel(*m_pEditPlayedTime, 0);
    SetLabel(*m_pEditTotalTime, 0);
    for (CTimeMaskEdit* edit : {m_pEditStart, m_pEditEnd, m_pEditDuration})
        SetEdit(*edit, 0);
    m_pPlayWnd->SetImageFile(std::string());
    m_pPlayWnd->update();
}
