// The window object: its members, its controls and their creation.
#include "mainprogram/CMainDlg.h"

#include "burner/BurnerJobRunner.h"
#include "controls/CImagePreviewBox.h"
#include "controls/CQvBitmapButton.h"
#include "controls/CRangeSlider.h"
#include "controls/CSkinCheckButton.h"
#include "controls/CSkinComboBox.h"
#include "controls/CSkinProgressBar.h"
#include "controls/CSkinRadioButton.h"
#include "controls/CSkinSlider.h"
#include "controls/CTimeLabel.h"
#include "controls/CTimeMaskEdit.h"
#include "controls/DefaultFonts.h"
#include "controls/SkinGlobals.h"
#include "controls/helpers/PathHelpers.h"
#include "mainprogram/commands/PopupMenus.h"
#include "mainprogram/dialogs/TitleDialogChooser.h"
#include "mainprogram/dvdmenu/DesignerHostRun.h"
#include "mainprogram/list/CSourceListFrame.h"
#include "mainprogram/preview/PreviewFullScreen.h"
#include "mainprogram/preview/PreviewSession.h"
#include "mainprogram/preview/PreviewSubtitles.h"
#include "mainprogram/run/RunDriver.h"
#include "mainprogram/startup/EndingNotice.h"
#include "menuproject/MenuProjectUpkeep.h"
#include "menuproject/menufile/MenuFileNames.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <initializer_list>
#include <utility>

namespace {

// The three bytes are equal, so the grey reads the same in COLORREF's blue-green-red order as in
// red-green-blue; a colour with unequal bytes would have to be written with its blue byte first.
constexpr COLORREF kFrameColor = 0x666666;

// Passes the parent first and any further arguments after it to the control's constructor, so a
// control type fits here only if it takes its parent first. Qt's parent-child ownership then
// deletes the control with the window; the returned pointer is for use, not for deletion.
template <typename Control, typename... Arguments>
Control* MakeControl(QWidget* parent, const char* name, Arguments&&... arguments)
{
    auto* control = new Control(parent, std::forward<Arguments>(arguments)...);
    control->setObjectName(QString::fromLatin1(name));
    // Every control starts with an empty rectangle; the skin layout places it.
    control->setGeometry(QRect());
    return control;
}

} // namespace

// Members are initialised in the order the class declares them, not in the order of this list. The
// encoding record is kept as a reference, so the caller's record must outlive the window, while
// the options are a copy that can change apart from the caller's. The pending files are only
// stored here.
CMainDlg::CMainDlg(CSplashDlg* splashThread, const OptionsRecord& record, EncodingRecord& encodingRecord,
                   std::vector<std::string> pendingFiles)
    : splashThread(splashThread)
    , options(record)
    , icon(QStringLiteral(":/icon/128.png"))
    , m_encodingRecord(encodingRecord)
    , m_pendingFiles(std::move(pendingFiles))
{
    setObjectName(QStringLiteral("CMainDlg"));
    // Qt::Window keeps this a top-level window. The frameless hint takes away the system's title
    // bar, so moving, closing and minimising depend on the window's own mouse handling and
    // buttons.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    CreateMembers();
    OnCreate();
}

// Defined here, where the included headers complete the types that the class header only
// forward-declares, because destroying a unique_ptr needs the complete type. The members go after
// this body, and the child controls go later still, in QWidget's destructor, so a member's
// destructor can still reach a control.
CMainDlg::~CMainDlg()
{
    // No hand-over from a window whose members go: a loop may still run while they do.
    m_settingsCopy = nullptr;
}

// Folder names are appended to g_programFolder as they stand, so it must end in a separator. The
// files cleared here lie at fixed places in the program folder, which every session shares; the
// cleaning therefore relies on no other instance working there at the time.
void CMainDlg::CreateMembers()
{
    // A run leaves page bitmaps, clips and menu files behind; each start begins without them.
    for (const char* folder : {"menu/image/chapters/", "menu/image/pages/", "menu/output/"})
        EmptyFolder(g_programFolder + folder);
    ClearXmlRoot(TitleListPath(g_programFolder));
    ResetMenuProject(MenuProjectPath(g_programFolder));
    MenuProjectUpkeep upkeep(g_programFolder);
    upkeep.RemoveVideoBackgrounds();
    upkeep.DeleteChapterList();

    // This helper fills the font through a pointer, whereas ArialFont returns its font by value.
    CreateDefaultTitleFont(&titleFont);
    timeEditFont = ArialFont(13, 6, 0);
    editFont = ArialFont(15, 6, 0);
    framePen = QPen(QColorFromColorRef(kFrameColor), 1);
}

CQvBitmapButton* CMainDlg::createButton(const char* name)
{
    return MakeControl<CQvBitmapButton>(this, name);
}

// Creation order matters beyond this function: Qt stacks later siblings above earlier ones and by
// default puts them later in the tab order, so moving a line can change both.
void CMainDlg::OnCreate()
{
    // The text repeats the member's name because the object name is how a control is identified.
    // The compiler does not compare the two, so renaming a member means changing its string as
    // well.
    m_pBtnShowListBoxSortingModeMenu = createButton("m_pBtnShowListBoxSortingModeMenu");
    m_pBtnShowListBoxSortingTypeMenu = createButton("m_pBtnShowListBoxSortingTypeMenu");
    m_pBtnShowListTypeMenu = createButton("m_pBtnShowListTypeMenu");
    m_pBtnClose = createButton("m_pBtnClose");
    m_pBtnMin = createButton("m_pBtnMin");
    m_pBtnOption = createButton("m_pBtnOption");
    m_pBtnLanguage = createButton("m_pBtnLanguage");
    m_pBtnSkin = createButton("m_pBtnSkin");
    m_pBtnHelp = createButton("m_pBtnHelp");
    m_pBtnAdd = createButton("m_pBtnAdd");
    m_pBtnDel = createButton("m_pBtnDel");
    m_pBtnUp = createButton("m_pBtnUp");
    m_pBtnDown = createButton("m_pBtnDown");
    m_pBtnEditDVDMenu = createButton("m_pBtnEditDVDMenu");
    m_pBtnSubTitle = createButton("m_pBtnSubTitle");
    m_pBtnCrop = createButton("m_pBtnCrop");
    m_pBtnStart = createButton("m_pBtnStart");
    m_pBtnAdvSetting = createButton("m_pBtnAdvSetting");
    m_pRangeSlider = MakeControl<CRangeSlider>(this, "m_pRangeSlider");
    m_pEditPlayedTime = MakeControl<CTimeLabel>(this, "m_pEditPlayedTime");
    m_pEditTotalTime = MakeControl<CTimeLabel>(this, "m_pEditTotalTime");
    // The time edits must remain QLineEdits, since the frame loop below takes them through that
    // base type.
    m_pEditStart = MakeControl<CTimeMaskEdit>(this, "m_pEditStart");
    m_pEditEnd = MakeControl<CTimeMaskEdit>(this, "m_pEditEnd");
    m_pEditDuration = MakeControl<CTimeMaskEdit>(this, "m_pEditDuration");
    m_pBtnMarkedStartFromEdit = createButton("m_pBtnMarkedStartFromEdit");
    m_pBtnMarkedStartFromSliderCurPos = createButton("m_pBtnMarkedStartFromSliderCurPos");
    m_pBtnMarkedEndFromEdit = createButton("m_pBtnMarkedEndFromEdit");
    m_pBtnMarkedEndFromSliderCurPos = createButton("m_pBtnMarkedEndFromSliderCurPos");
    m_pBtnMarkedDuration = createButton("m_pBtnMarkedDuration");
    m_pBtnEnterTiming = createButton("m_pBtnEnterTiming");
    m_pPlayWnd = MakeControl<CImagePreviewBox>(this, "m_pPlayWnd");
    m_pBtnStop = createButton("m_pBtnStop");
    m_pBtnPrev = createButton("m_pBtnPrev");
    m_pBtnPlay = createButton("m_pBtnPlay");
    m_pBtnNext = createButton("m_pBtnNext");
    m_pBtnVoice = createButton("m_pBtnVoice");
    m_pBtnCapture = createButton("m_pBtnCapture");
    m_pVoiceSlider = MakeControl<CSkinSlider>(this, "m_pVoiceSlider");
    // The style travels through MakeControl's extra arguments; the two combos after this one get
    // the constructor's default.
    m_pTargetFolderCombo = MakeControl<CSkinComboBox>(this, "m_pTargetFolderCombo", CSkinComboBox::Style::DropDown);
    m_pTargetFormatCombo = MakeControl<CSkinComboBox>(this, "m_pTargetFormatCombo");
    m_pTargetDriverDiskSizeCombo = MakeControl<CSkinComboBox>(this, "m_pTargetDriverDiskSizeCombo");
    m_pShowMenuConvProgress = MakeControl<CSkinProgressBar>(this, "m_pShowMenuConvProgress");
    m_pRadioKeepRatio = MakeControl<CSkinRadioButton>(this, "m_pRadioKeepRatio");
    m_pRadioStretch = MakeControl<CSkinRadioButton>(this, "m_pRadioStretch");
    m_pRadio16x9 = MakeControl<CSkinRadioButton>(this, "m_pRadio16x9");
    m_pRadio4x3 = MakeControl<CSkinRadioButton>(this, "m_pRadio4x3");
    m_pCheckDvdMenu = MakeControl<CSkinCheckButton>(this, "m_pCheckDvdMenu");
    m_pRadioKeepRatio->setText(QStringLiteral("KEEP RATIO"));
    m_pRadioStretch->setText(QStringLiteral("STRETCH"));
    m_pRadio16x9->setText(QStringLiteral("16:9"));
    m_pRadio4x3->setText(QStringLiteral("4:3"));
    m_pCheckDvdMenu->setText(QStringLiteral("Enable DVD Menu"));
    m_pListSource = MakeControl<CSourceListFrame>(this, "m_pListSource");
    m_pEditDiscLabel = MakeControl<QLineEdit>(this, "m_pEditDiscLabel");
    m_pEditCopies = MakeControl<QLineEdit>(this, "m_pEditCopies");
    // The edits have no border of their own: the window paints their frames.
    for (QLineEdit* edit :
         std::initializer_list<QLineEdit*>{m_pEditStart, m_pEditEnd, m_pEditDuration, m_pEditDiscLabel, m_pEditCopies})
        edit->setFrame(false);
    // The pattern must match the whole text: "12" passes, while "1a" and "-1" are refused. Empty
    // text, "0" and numbers too long for an int pass too, so whoever reads the field must handle
    // them. The edit is the validator's parent because setValidator takes no ownership.
    m_pEditCopies->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_pEditCopies));
    m_pEditCopies->setAlignment(Qt::AlignCenter);

    // The players, the list, the menus and the run join these buttons at their own steps.
    m_handOverPoll.setInterval(1000);
    // The timer is only set up here, not started. Once started it fires each second until stopped.
    connect(&m_handOverPoll, &QTimer::timeout, this, &CMainDlg::PollHandOverBlock);
    // Single shot, so one start gives one load. Starting it again while it waits begins the wait
    // anew: starts at 0 and 60 ms lead to one call at about 160 ms.
    m_loadFilesTimer.setInterval(100);
    m_loadFilesTimer.setSingleShot(true);
    connect(&m_loadFilesTimer, &QTimer::timeout, this, &CMainDlg::OnLoadFilesTimer);
    // Needs the controls above, as the video view sits inside the play window.
    CreatePreview();
    // Stays after the creation of the controls: their pointers are null until then, and a Qt
    // connect with a null sender makes no connection and gives only a run-time warning.
    connectTitleControls();
}
