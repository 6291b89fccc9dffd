#pragma once

#include "burner/BurnerJobOwner.h"
#include "common/EncodingRecord.h"
#include "common/OptionsRecord.h"
#include "controls/CSkinImage.h"
#include "controls/WindowDrag.h"
#include "controls/helpers/ColorRef.h"
#include "mainprogram/MainWindowTexts.h"
#include "mainprogram/run/RunSequence.h"
#include "mainprogram/startup/HandOverChannel.h"
#include "mainprogram/startup/StartFileNotes.h"
#include "mainprogram/startup/WorkFolders.h"
#include "mainprogram/target/OutputTargetList.h"
#include "mainprogram/target/TargetLooks.h"
#include "mainprogram/titles/TitleIdGenerator.h"
#include "media/AudioSink.h"
#include "media/PreviewCapture.h"
#include "platform/SideTasks.h"

#include <QFont>
#include <QIcon>
#include <QPen>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BurnerJobRunner;
class CImagePreviewBox;
class CLoadFileDlg;
class CMeterCtrl;
class DesignerHostRun;
class EndingNotice;
class CQvBitmapButton;
class CRangeSlider;
class CSkinCheckButton;
class CSkinComboBox;
class CSkinProgressBar;
class CSkinRadioButton;
class CSkinSlider;
class CSourceListFrame;
class SkinResourceLibrary;
class CSplashDlg;
class CTimeLabel;
class CTimeMaskEdit;
class CVideoView;
class PopupMenus;
class PreviewFullScreen;
class PreviewSession;
class PreviewSubtitles;
class QLineEdit;
class RunDriver;
class SessionSettingsCopy;
class QMenu;
class TitleDialogChooser;
struct MediaRecord;
struct SourceItem;
struct StillImagePair;
namespace TrimTimes {
enum class Verdict;
}

// The one window of QvDiscoria: frameless, 794 x 570, painted from the skin, with the
// skinned controls that the skin file places and the language file words; each control's
// objectName is its member name. The window's topics live in CMainDlg_<Topic>.cpp, and what
// they decide in window-free classes beside them.
class CMainDlg : public QWidget, private BurnerJobOwner, private RunQuestions {
    Q_OBJECT
public:
    static constexpr QSize kWindowSize{794, 570};

    // Copies the options; the encoding record is the program's own, which the window edits.
    // pendingFiles: the paths named on the command line.
    CMainDlg(CSplashDlg* splashThread, const OptionsRecord& record, EncodingRecord& encodingRecord,
             std::vector<std::string> pendingFiles);
    ~CMainDlg() override;

    // Brings the window to life and closes the splash on every path. False when a work
    // folder cannot be made; failure then names it and says why.
    bool OnInitDialog(WorkFolderFailure& failure);

    void LoadSkinLayout(const OptionsRecord& record);
    void LoadMainWindowTexts(const std::string& path);
    // Refills the output list for the target: its fixed entries and, for the disc targets, the writers.
    void FillWriterList();

    const OptionsRecord& optionsRecord() const { return options; }
    // The temp folder this session keeps its files in from its start to its end, whatever the
    // options name meanwhile (ends in '/'); empty before OnInitDialog.
    const std::string& sessionTempFolder() const { return m_sessionTemp.folder; }
    // Writes the options as the close leaves them: also for an end that no close reaches.
    void saveOptions();
    // Where the window hands its settings over (the options as saveOptions would write them,
    // and the encoding record) whenever they may have changed: each time its event loop has
    // nothing left to do, until it saves them as it closes. For an end that cannot wait for
    // this thread.
    void setSettingsCopy(SessionSettingsCopy* copy);
    // Hands them over now, the output folder as the person chose it, without a look at a disk.
    void handOverSettings();
    // Once the window has closed: what says that the program ends, for the program to hold
    // until its end; null before.
    std::unique_ptr<EndingNotice> takeEndingNotice();
    // Paths waiting to be loaded: named on the command line, dropped, or handed over.
    const std::vector<std::string>& pendingFiles() const { return m_pendingFiles; }
    bool IsBusy() const { return !isIdle; }

    // The rows a run converts, in list order; until the source list joins the window its
    // owner hands them in here.
    using SourceRowsReader = std::function<std::vector<const SourceItem*>()>;
    void setSourceRowsReader(SourceRowsReader reader) { m_sourceRows = std::move(reader); }
    // The folder and image dialogs of the output list; tests answer in their place.
    void setTargetPathChooser(TargetPathChooser* chooser) { m_chooser = chooser; }
    // The title the source list selects, for the preview; null for none. The list owns it.
    void OnListSelChange(SourceItem* selected);
    // Asks where a captured picture goes; an empty answer cancels.
    using CaptureFileChooser = std::function<QString(QWidget* parent)>;
    void setCaptureFileChooser(CaptureFileChooser chooser) { m_chooseCaptureFile = std::move(chooser); }
    // Where the preview's sound plays from the next title on: the machine's sound output
    // unless a test plays it elsewhere.
    void setPreviewSinks(AudioSinkFactory sinks);
    // The file, font and colour dialogs of the title commands; tests answer in their place.
    void setTitleDialogChooser(TitleDialogChooser* chooser) { m_titleChooser = chooser; }

    // The title list's commands, for the command table (CMainDlg_Titles.cpp,
    // CMainDlg_StillImages.cpp, CMainDlg_Trim.cpp).
    void OnAddFiles(); // 264
    void OnRemove(); // 265
    void OnMoveUp(); // 266
    void OnMoveDown(); // 267
    void OnSubtitleSettings(); // 318, 32838, 32828
    void OnCropSettings(); // 320, 32836, 32830
    void OnToggleCrop(); // 32835
    void OnToggleSubtitle(); // 32837
    void OnStillImageSetting(); // 32834
    void OnAddImages(); // 32832
    void OnAddMusic(); // 32833
    void ApplyStartFromEdit(); // 277
    void OnSetStart(); // 278
    void ApplyEndFromEdit(); // 279
    void OnSetEnd(); // 280
    void OnSetDuration(); // 281
    void OnTimingDone(); // 282
    void OnListItemDblClk(int row, SourceItem* title);
    void OnRangeChanged(int part);
    // Shows the selected row's title in the time edits and labels, the play window and
    // the slider; trim controls off for a still-image title (disable true).
    void ShowSelectedRow();
    void EnableTrimControls(bool disable);
    void UpdateSortOrderButton();

    // The one way in for every command of the window's buttons, menus and keys.
    void OnCommand(int command);
    // Shows the tip of the day when the options ask for it.
    void ShowEverydayTip();

signals:
    // Each command as it reaches the window, before it runs.
    void commandReceived(int command);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Construction and controls (CMainDlg.cpp, CMainDlg_Controls.cpp).
    void CreateMembers();
    void OnCreate();
    CQvBitmapButton* createButton(const char* name);
    void InitControls();
    void FillTargetFormats();
    void SetEditFonts();

    // Start-up and exit (CMainDlg_StartUp.cpp).
    void closeSplash();
    void OnDestroy();
    void SaveStateAndFree();
    // Takes no more files from now on, and says what the end waits for.
    void announceTheEnd(const std::string& awaited);

    // Hand-over and drops (CMainDlg_HandOver.cpp).
    void PollHandOverBlock();

    // Output list (CMainDlg_OutputList.cpp).
    std::string outputFolderToRemember() const;
    void DispatchWaitingMessages() override;
    void PublishPercent(int32_t percent) override;
    void ShowMessage(const std::string& text) override;

    // Target format, output list, radios and size meter (CMainDlg_Target.cpp).
    void connectTargetControls();
    void OnComboSelEndOk(CSkinComboBox* combo);
    // A folder or image path typed into the output list becomes its target, as if chosen
    // in a dialog, once its check beside the window's thread answers; a refused path is told
    // then. False while a typed path waits for that answer.
    bool takeTypedTarget();
    // The typed path's check: entered, or told, unless the person typed or chose anew meanwhile;
    // a Start that waited for it goes on with a usable path.
    void onTypedPathChecked(const std::string& typed, bool imageAllowed, const TargetPathCheck& check);
    // Tells the user what is wrong with a path that cannot be the output; true for one that can.
    bool accepted(const TargetPathCheck& check);
    // The language file's message with its %1 and %2 filled in.
    QString tipText(const std::string& key, const std::vector<std::string>& args = {}) const;
    void OnRadioSelected(CSkinRadioButton* button);
    void OnTargetFormatChanged();
    void showOutputList();
    int32_t EstimateOutputSize(int32_t noQuestion);
    int64_t GetTitlesDuration() const;
    int64_t GetMenuDuration() const;
    void EnableJobControls(bool enable);
    // The size meter and the DVD menu check as the target and a run want them.
    void ShowTargetControls(bool running);

    // Start and Stop (CMainDlg_Run.cpp).
    void connectRunControls();
    void OnStart();
    // Start once the typed path is taken: the menu's question, the look at the image it would
    // replace, the run.
    void continueStart();
    // The image Start would replace is there or not: asked about first when it is.
    void onImageLooked(const std::string& image, bool there);
    void startRun();
    // While Start waits for a disk's answer it shows as started, and Stop ends the wait.
    void showStartWaiting(bool waiting);
    // The countdown when the person asked for the power-off; the window closes for it when
    // the countdown runs out or is confirmed.
    void runShutdownEnd();
    void showRunButton(bool running);
    // The Stop face, disabled, while a stopped run winds down.
    void showRunStopping();
    void onRunProgress(double percent, const QString& caption);
    // What Start's preparation gave back: a lowered bitrate, a folder it made for the output list.
    void onRunPrepared(const RunStartDecision& decision);
    // The rows paint each title's conversion: its bar, then how it ended.
    void onRunTitles(const std::vector<TitleState>& titles);
    // The list's titles in row order, for the run to mark.
    std::vector<SourceItem*> listRows() const;
    void onRunFinished(RunResult result, const QString& detail);
    bool confirmNextCopy(int32_t copyNumber) override;
    bool confirmRetry(int32_t failureStage, const std::string& reason) override;
    // The DVD menu check, Start's menu question and the designer host (CMainDlg_DvdMenu.cpp).
    void connectDvdMenuControls();
    void OnCheckToggled(CSkinCheckButton* check, int state);
    // The menu's titles in the order of the source list, which the disc's titles follow.
    void keepMenuInListOrder();
    // False when Start goes no further: the user chose to edit the empty menu first.
    bool confirmMenuBeforeRun();
    void OnEditDvdMenu();
    void OnDesignerHostEnded();
    // Advanced settings (CMainDlg_AdvancedSettings.cpp).
    void connectAdvancedSettings();
    void OnAdvancedSettings();
    void ShowEditedEncoding();
    // Source list (CMainDlg_SourceList.cpp) and its loads (CMainDlg_Load.cpp).
    void PlaceSourceList(const QRect& rect, const SkinResourceLibrary& library);
    // Captions for the buttons whose faces a skin draws, shown while no skin gives them pictures.
    void ShowPlainCaptions(bool shown);
    void InitSourceList();
    void SetSourceListTexts();
    bool IsSourceListFull() const;
    void OnLoadFilesTimer();
    void LoadSourceFiles();
    // Preview (CMainDlg_Preview.cpp).
    void CreatePreview();
    void TogglePlayPause();
    void StartPlayback();
    // The preview's file is open, or could not be played: what waited for it follows.
    void OnPreviewOpened(int error);
    void OnPlayerStop();
    void OnMute();
    void OnVolumeTracking(int position);
    void OnCapture();
    void OnCaptureFinished(CaptureResult result);
    void OnPlayerNotify(int code, int state);
    void ReturnPreviewToIdle();
    // The play window looks at the title's thumbnail beside the window's thread, and shows the
    // stock picture when it is missing.
    void ShowThumbnail(const MediaRecord& media);
    // The previewed title's row, so its play mark shows the preview's state.
    void RedrawPreviewedRow();
    void ShowPlayedTime();
    void PreparePreviewMenu(QMenu& menu);
    // Previous and Next, full screen (CMainDlg_PreviewCommands.cpp); the pop-up's size,
    // channel and volume items.
    void OnToggleFullScreen();
    // The caller sets m_bFullScreen first.
    void SetFullScreen(bool enter);
    void OnPlayerPrevious();
    void OnPlayerNext();
    void MovePreviewToRow(int step);
    void OnPreviewCommand(int command);

    // Title list commands (CMainDlg_Titles.cpp, CMainDlg_StillImages.cpp).
    void connectTitleControls();
    void MoveSelectedRow(int step);
    SourceItem* GetSelectedRowTitle() const;
    SourceItem* GetSelectedVideoTitle() const; // none while busy
    SourceItem* GetSelectedStillTitle() const; // none while busy
    // The program's own folder inside the session's temp folder, made when missing, ends in
    // '/'; none when that folder's disk did not answer within kDiskLookLimit.
    std::optional<std::string> chosenTempFolder() const;
    // chosenTempFolder, or the program folder's own when the session's folder's disk did not answer.
    std::string tempFolder() const;
    void ReportUnusablePaths(const std::vector<std::string>& paths);
    // Makes the thumbnails of pictures added to the title beside the window's thread; the row
    // shows them once made, and a disk that does not answer within kDiskLookLimit is said.
    void makeImageThumbnails(const SourceItem& title, std::vector<StillImagePair> pairs);
    void RunStillImageDialog(SourceItem& title);
    // Trimming (CMainDlg_Trim.cpp).
    void connectTrimControls();
    SourceItem* GetCurrentTitle() const;
    int GetPreviewedRow() const;
    SourceItem* GetTrimmableTitle() const;
    bool ReportTrimVerdict(TrimTimes::Verdict verdict);
    // Set Start or Set End: the edge at the player's position, when the rules allow it.
    void SetTrimEdgeFromPlayer(bool end);
    void ShowStartTime();
    void ShowEndTime();
    void ShowTrimDuration();
    void ShowTotalTime();
    void ResetTimeDisplays();
    // Pop-up menus, drop-downs and right-click areas (CMainDlg_Menus.cpp).
    void InitMenus();
    void LoadMenuTexts(const std::string& path);
    void TrackPopup(QMenu& menu, const QPoint& globalPosition);
    void PrepareMainMenu();
    void PrepareTitleMenu();
    void PrepareStillImageMenu();
    void ShowDropDown(CQvBitmapButton* button, QMenu& menu);
    void ShowSortingModeMenu();
    void ShowSortingTypeMenu();
    void ShowListTypeMenu();
    void OnListContextMenu(const QPoint& globalPosition, int index);
    // False when the play window offers no pop-up now.
    bool ShowPreviewPopup(const QPoint& globalPosition);
    // Shortcut keys (CMainDlg_Keys.cpp).
    void InitAccelerators();
    // The command table and the window's own commands (CMainDlg_Commands.cpp).
    void OnExit();
    void OnMinimize();
    void OnToggleConvertStdMpeg();
    void OnToggleEverydayTip();
    void OnToggleShutdown();
    void OnToggleAutoCheck();
    void OnMailSales();
    void OnMailSupport();
    void OnPlay();
    // List commands (CMainDlg_ListCommands.cpp).
    void OnRemoveAll();
    void OnSortAscending();
    void OnSortDescending();
    void SortInOrder(int order);
    void OnSortNoOrder();
    void OnSortByName();
    void OnSortByType();
    void SortByKey(int key);
    void UpdateListThumb();
    void OnViewBrief();
    void OnViewDetail();
    void OnGoToCurrent();
    // Language, settings dialogs and help (CMainDlg_Settings.cpp).
    void SelectLanguage(const std::string& name, const std::string& path);
    void RefillTargetTexts();
    void OnOptions();
    void OnLanguage();
    void OnSkin();
    void OnHelp();

    // Painting (CMainDlg_Painting.cpp).
    void PaintBackground(QPainter& painter);

    MainWindowTexts texts;
    CSkinProgressBar* m_pShowMenuConvProgress = nullptr;
    bool isIdle = true;
    CSkinImage bkImage;
    WindowDrag m_windowDrag;
    COLORREF captionColor = 0;
    std::unique_ptr<BurnerJobRunner> burnerRunner;
    CSplashDlg* splashThread;
    QFont titleFont;
    QFont timeEditFont;
    QFont editFont;
    QPen framePen;
    QLineEdit* m_pEditDiscLabel = nullptr;
    QLineEdit* m_pEditCopies = nullptr;

    CQvBitmapButton* m_pBtnShowListBoxSortingModeMenu = nullptr;
    CQvBitmapButton* m_pBtnShowListBoxSortingTypeMenu = nullptr;
    CQvBitmapButton* m_pBtnShowListTypeMenu = nullptr;
    CQvBitmapButton* m_pBtnClose = nullptr;
    CQvBitmapButton* m_pBtnMin = nullptr;
    CQvBitmapButton* m_pBtnOption = nullptr;
    CQvBitmapButton* m_pBtnLanguage = nullptr;
    CQvBitmapButton* m_pBtnSkin = nullptr;
    CQvBitmapButton* m_pBtnHelp = nullptr;
    CQvBitmapButton* m_pBtnAdd = nullptr;
    CQvBitmapButton* m_pBtnDel = nullptr;
    CQvBitmapButton* m_pBtnUp = nullptr;
    CQvBitmapButton* m_pBtnDown = nullptr;
    CQvBitmapButton* m_pBtnEditDVDMenu = nullptr;
    CQvBitmapButton* m_pBtnSubTitle = nullptr;
    CQvBitmapButton* m_pBtnCrop = nullptr;
    CQvBitmapButton* m_pBtnStart = nullptr;
    CQvBitmapButton* m_pBtnAdvSetting = nullptr;
    CRangeSlider* m_pRangeSlider = nullptr;
    CTimeLabel* m_pEditPlayedTime = nullptr;
    CTimeLabel* m_pEditTotalTime = nullptr;
    CTimeMaskEdit* m_pEditStart = nullptr;
    CTimeMaskEdit* m_pEditEnd = nullptr;
    CTimeMaskEdit* m_pEditDuration = nullptr;
    CQvBitmapButton* m_pBtnMarkedStartFromEdit = nullptr;
    CQvBitmapButton* m_pBtnMarkedStartFromSliderCurPos = nullptr;
    CQvBitmapButton* m_pBtnMarkedEndFromEdit = nullptr;
    CQvBitmapButton* m_pBtnMarkedEndFromSliderCurPos = nullptr;
    CQvBitmapButton* m_pBtnMarkedDuration = nullptr;
    CQvBitmapButton* m_pBtnEnterTiming = nullptr;
    CImagePreviewBox* m_pPlayWnd = nullptr;
    CQvBitmapButton* m_pBtnStop = nullptr;
    CQvBitmapButton* m_pBtnPrev = nullptr;
    CQvBitmapButton* m_pBtnPlay = nullptr;
    CQvBitmapButton* m_pBtnNext = nullptr;
    CQvBitmapButton* m_pBtnVoice = nullptr;
    CQvBitmapButton* m_pBtnCapture = nullptr;
    CSkinSlider* m_pVoiceSlider = nullptr;
    CSkinComboBox* m_pTargetFolderCombo = nullptr;
    CSkinComboBox* m_pTargetFormatCombo = nullptr;
    CSkinComboBox* m_pTargetDriverDiskSizeCombo = nullptr;
    CSkinRadioButton* m_pRadioKeepRatio = nullptr;
    CSkinRadioButton* m_pRadioStretch = nullptr;
    CSkinRadioButton* m_pRadio16x9 = nullptr;
    CSkinRadioButton* m_pRadio4x3 = nullptr;
    CSkinCheckButton* m_pCheckDvdMenu = nullptr;

    OptionsRecord options;
    SessionTempFolder m_sessionTemp;
    QIcon icon;

    EncodingRecord& m_encodingRecord; // g_encodingRecord of the program
    std::vector<std::string> m_pendingFiles; // g_pendingFiles of the program
    HandOverChannel m_handOver;
    QTimer m_handOverPoll; // IDT_HANDOVER_POLL
    std::unique_ptr<EndingNotice> m_endingNotice; // once the window has closed
    SessionSettingsCopy* m_settingsCopy = nullptr;
    StartFileNotes m_startFileNotes{this};

    OutputTargetList m_targets;
    std::unique_ptr<TargetPathChooser> m_fileDialogs;
    TargetPathChooser* m_chooser = nullptr;
    TargetLooks m_targetLooks;
    bool m_startWaitsForDisk = false;
    SourceRowsReader m_sourceRows;
    std::unique_ptr<RunDriver> m_runDriver;
    std::unique_ptr<DesignerHostRun> m_designerHost;
    // "Enable DVD Menu" was ticked while there was no menu: the editor runs to make one.
    bool m_menuCheckAwaitsEditor = false;
    CSourceListFrame* m_pListSource = nullptr;
    QTimer m_loadFilesTimer; // IDT_LOAD_FILES
    bool loadRunning = false;
    QPointer<CLoadFileDlg> m_loadDialog; // while a load shows it
    // The window was closed while a load ran: it closes once the load has been left.
    bool m_closeAfterLoad = false;
    TitleIdGenerator titleIds;
    CVideoView* m_pVideoView = nullptr; // inside m_pPlayWnd
    CMeterCtrl* m_MeterCtrl = nullptr;
    std::unique_ptr<PreviewSession> m_previewSession;
    std::unique_ptr<PreviewSubtitles> m_previewSubtitles;
    std::unique_ptr<PreviewFullScreen> m_previewFullScreen;
    SourceItem* m_selectedTitle = nullptr;
    SourceItem* m_pPreviewTitle = nullptr;
    bool m_bPlaying = false;
    // The trim edge (true: the end) to take from the player's place once its file is open.
    std::optional<bool> m_trimEdgeAwaitingOpen;
    bool m_bMuted = false;
    bool m_bFullScreen = false;
    QTimer m_playPauseTimer; // IDT_PLAY_PAUSE
    CaptureFileChooser m_chooseCaptureFile;
    std::unique_ptr<PreviewCaptureThread> m_capture;
    std::unique_ptr<TitleDialogChooser> m_titleDialogs;
    SideTask m_imageThumbnails; // the pictures added last
    QTimer m_imageThumbnailsLimit;
    TitleDialogChooser* m_titleChooser = nullptr;
    std::unique_ptr<PopupMenus> popupMenu;
};
