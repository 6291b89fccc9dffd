/*
 * Divides a title's time range into chapters and waits for a separate worker to make their
 * pictures. m_points holds the cuts in seconds; adding, removing and the two automatic splits
 * change it, and ShowPoints rebuilds the visible list from it. A named lock sets the order of
 * work: the dialog owns it while the user edits, and OK must write the request before letting it
 * go. From then on a timer polls the worker, and the dialog stays open with its controls disabled
 * until the worker has ended or been stopped.
 */
#include "designer/editor/dialogs/CSplitChapterDlg.h"

#include "common/FrameGrabRequests.h"
#include "controls/CMessageDlg.h"
#include "controls/CQvBitmapButton.h"
#include "controls/CTimeMaskEdit.h"
#include "controls/DefaultFonts.h"
#include "controls/DialogResults.h"
#include "controls/LanguageSection.h"
#include "controls/UiFonts.h"
#include "controls/helpers/ScopedWaitCursor.h"
#include "designer/canvas/PageStructure.h"
#include "designer/media/ChapterPoints.h"
#include "designer/media/ChapterRequestFile.h"
#include "jobs/FrameGrabJob.h"
#include "menuproject/MenuButton.h"
#include "platform/NamedLock.h"
#include "platform/WideText.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRegularExpressionValidator>

#include <filesystem>

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 350;
const QColor kBoxFrameColor(112, 112, 112);
const QRect kPicturePlace(20, 60, 130, 100);

QString TimeText(int seconds)
{
    return QString::fromStdString(FormatChapterTime(seconds));
}

// The line edit's own text margins and cursor room, left and right.
constexpr int kTimeEditMargins = 6;

CTimeMaskEdit* CreateTimeEdit(QWidget* parent, const char* role, int id, QRect place)
{
    auto* edit = new CTimeMaskEdit(parent);
    edit->setObjectName(ControlName(role, id));
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignCenter);
    // The designed 16-pixel font shrinks until a whole time fits the designed width.
    QFont font = ArialFont(16, 0, 400);
    const QString widest = QStringLiteral("00:00:00");
    // Both time boxes are 53 pixels wide, which leaves 53 - 6 = 47 for the text. The shrinking
    // ends at 8 pixels even if the time is still too wide then.
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(widest) > place.width() - kTimeEditMargins)
        font.setPixelSize(font.pixelSize() - 1);
    edit->setFont(font);
    edit->SetMask(QStringLiteral("##:##:##"));
    edit->setGeometry(place);
    return edit;
}

} // namespace

// The values needed from button are copied here, so it is not used after construction. m_source
// also serves later as the mark by which OnWaitForWorker recognises its own request.
CSplitChapterDlg::CSplitChapterDlg(std::string hostFolder, const MenuButton& button, std::unique_ptr<NamedLock> lock,
                                   QWidget* parent)
    : CDesignerSubDialog(std::move(hostFolder), "CSplitChapterDlg", parent)
    , m_start(button.starttime)
    , m_end(button.endtime)
    , m_source(Utf8FromWide(ReadWideField(button.sourcemedia)))
    , m_picture(QString::fromStdString(Utf8FromWide(ReadWideField(button.background))))
    , m_lock(std::move(lock))
{
    setWindowTitle(QStringLiteral("Splitting Into Chapters"));
    createControls();
    placeFrame(kWidth, kHeight);
    // The mask supplies the colons, so the box is given digits only: 01:02:05 goes in as 010205.
    m_pTimeEdit->SetText(QString::fromStdString(FormatChapterTime(m_start)).remove(QLatin1Char(':')));
    m_pNumberEdit->setText(QStringLiteral("2"));
    m_pIntervalEdit->SetText(QStringLiteral("000000"));
    // Only the part after the last slash is shown, so /media/trip/day1.mpg appears as day1.mpg. A
    // path without a slash is shown whole.
    const std::size_t slash = m_source.find_last_of('/');
    m_pSourceName->setText(QString::fromStdString(slash == std::string::npos ? m_source : m_source.substr(slash + 1)));
    // Written before the worker is started, with m_points still empty. A failure is not reported
    // here; accept writes the request again with the final points and does report it.
    WriteSplitRequest();
    LoadTexts();
    StartFrameGrab();
    m_waitTimer.setInterval(100);
    connect(&m_waitTimer, &QTimer::timeout, this, &CSplitChapterDlg::OnWaitForWorker);
}

CSplitChapterDlg::~CSplitChapterDlg() = default;

void CSplitChapterDlg::createControls()
{
    const int W = kWidth;
    m_pTimeEdit = CreateTimeEdit(this, "chapterTime", 256, {20, 200, 53, 16});
    m_pBtnAddPoint = createButton("addPoint", 257, "enter01.bmp", {90, 199, 32, 19});
    m_pNumberEdit = new QLineEdit(this);
    m_pNumberEdit->setObjectName(ControlName("chapterCount", 258));
    m_pNumberEdit->setAlignment(Qt::AlignCenter);
    m_pNumberEdit->setFrame(false);
    m_pNumberEdit->setFont(ArialFont(16, 0, 400));
    // The pattern takes digits only but also lets the box be empty, so OnSplitByNumber has to cope
    // with empty text.
    m_pNumberEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    m_pNumberEdit->setGeometry(20, 260, 53, 16);
    m_pBtnByNumber = createButton("splitByNumber", 259, "enter01.bmp", {90, 259, 32, 19});
    m_pBtnByNumber->SetTooltipText(QStringLiteral("According To Number"), true);
    m_pPointList = new QListWidget(this);
    m_pPointList->setObjectName(ControlName("chapterPoints", 260));
    m_pPointList->setFrameShape(QFrame::NoFrame);
    m_pPointList->setFont(ArialFont(16, 0, 400));
    m_pPointList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pPointList->setGeometry(170, 70, 170, 210);
    m_pBtnRemove = createButton("removePoint", 261, "remove.bmp", {275, 283, 65, 19});
    m_pSourceName = new QLineEdit(this);
    m_pSourceName->setObjectName(ControlName("sourceName", 262));
    m_pSourceName->setReadOnly(true);
    m_pSourceName->setAlignment(Qt::AlignCenter);
    m_pSourceName->setFrame(false);
    m_pSourceName->setFont(ArialFont(16, 0, 400));
    m_pSourceName->setGeometry(2, 24, W - 4, 18);
    m_pIntervalEdit = CreateTimeEdit(this, "chapterInterval", 263, {20, 285, 53, 16});
    m_pBtnByInterval = createButton("splitByInterval", 264, "enter01.bmp", {90, 284, 32, 19});
    m_pBtnByInterval->SetTooltipText(QStringLiteral("According To Time Interval"), true);

    connect(m_pBtnAddPoint, &QAbstractButton::clicked, this, &CSplitChapterDlg::OnAddChapterPoint);
    connect(m_pBtnByNumber, &QAbstractButton::clicked, this, &CSplitChapterDlg::OnSplitByNumber);
    connect(m_pBtnByInterval, &QAbstractButton::clicked, this, &CSplitChapterDlg::OnSplitByInterval);
    connect(m_pBtnRemove, &QAbstractButton::clicked, this, &CSplitChapterDlg::OnRemovePoint);
}

void CSplitChapterDlg::LoadTexts()
{
    QString ok, cancel;
    LanguageSection keys;
    keys.key("title", [this](const QString& text) { setWindowTitle(text); })
        .key("timingnewchapter", [this](const QString& text) { m_timeLabel = text; })
        .key("autosplit", [this](const QString& text) { m_numberLabel = text; })
        .key("remove", [this](const QString& text) { m_pBtnRemove->setText(text); })
        .key("accordingtonumber", [this](const QString& text) { m_pBtnByNumber->SetTooltipText(text, true); })
        .key("accordingtotimeinterval", [this](const QString& text) { m_pBtnByInterval->SetTooltipText(text, true); })
        .key("makingchapter", [this](const QString& text) { m_makingText = text; })
        .key("cancel", [&cancel](const QString& text) { cancel = text; })
        .key("ok", [&ok](const QString& text) { ok = text; });
    ReadLanguageSection(LanguageFilePath(hostFolder()), "dlg_dividetitleintochapter", keys);
    setAnswerTexts(ok, cancel);
    SetUiFont(m_pBtnRemove, g_buttonFont);
}

// Turns the cuts into ranges from m_start to m_end, so the request always reflects m_points at the
// time of the call. Every later change to the points needs another call, which accept makes.
bool CSplitChapterDlg::WriteSplitRequest()
{
    return WriteChapterRequest(hostFolder() + kChapterRequestFile, m_source, ChapterRanges(m_start, m_end, m_points));
}

// The worker waits for the lock this dialog holds, so it reads the request only after OK.
void CSplitChapterDlg::StartFrameGrab()
{
    // When the start fails m_job stays null, and accept then closes without waiting for pictures.
    auto job = std::make_unique<FrameGrabJob>(hostFolder(), std::nullopt);
    if (job->start())
        m_job = std::move(job);
}

void CSplitChapterDlg::ShowPoints()
{
    // The list is rebuilt in the order of m_points, so row n always shows m_points[n].
    // OnRemovePoint relies on that.
    m_pPointList->clear();
    for (const int point : m_points) {
        auto* item = new QListWidgetItem(TimeText(point), m_pPointList);
        item->setData(Qt::UserRole, point);
    }
}

void CSplitChapterDlg::OnAddChapterPoint()
{
    // The time counts on the same clock as m_start, which the box shows at first, and not from the
    // title's beginning. The list is rebuilt only when the point was taken.
    if (AddChapterPoint(m_points, m_start, m_end, SecondsOfTimeDigits(m_pTimeEdit->GetDigits().toStdString())))
        ShowPoints();
}

void CSplitChapterDlg::OnSplitByNumber()
{
    // toInt gives 0 for an empty box and for a number too large for an int. When no split results
    // the present points stay; otherwise the new ones replace them all, including points added by
    // hand.
    if (auto points = SplitChaptersByNumber(m_start, m_end, m_pNumberEdit->text().toInt())) {
        m_points = std::move(*points);
        ShowPoints();
    }
}

void CSplitChapterDlg::OnSplitByInterval()
{
    // The box starts at 000000, so a click without typing asks for an interval of 0 seconds. As
    // with the split by number, no result leaves the points alone.
    const int interval = SecondsOfTimeDigits(m_pIntervalEdit->GetDigits().toStdString());
    if (auto points = SplitChaptersByInterval(m_start, m_end, interval)) {
        m_points = std::move(*points);
        ShowPoints();
    }
}

void CSplitChapterDlg::OnRemovePoint()
{
    // currentRow is -1 when nothing is selected. The row can serve as an index because ShowPoints
    // keeps list and vector in step.
    const int row = m_pPointList->currentRow();
    if (row < 0 || row >= static_cast<int>(m_points.size()))
        return;
    m_points.erase(m_points.begin() + row);
    ShowPoints();
}

void CSplitChapterDlg::accept()
{
    // OK does nothing without a cut, or while the pictures are already being made.
    if (m_making || m_points.empty())
        return;
    // The ends of the title count as borders too, so 3 cuts make 4 chapters; hence the + 1.
    if (static_cast<int>(m_points.size()) + 1 > kMaxChaptersPerTitle) {
        CMessageDlg(QStringLiteral("A title can have at most %1 chapters.").arg(kMaxChaptersPerTitle), MB_OK, false,
                    this)
            .exec();
        return;
    }
    // A failed write leaves the dialog open and the lock held, so the user can press OK again.
    if (!WriteSplitRequest()) {
        CMessageDlg(
            QStringLiteral("\"%1\" cannot be written.").arg(QString::fromStdString(hostFolder() + kChapterRequestFile)),
            MB_OK, false, this)
            .exec();
        return;
    }
    // This lets the worker go on. It must follow the write, or the worker could read a request
    // without the final points.
    m_lock.reset();
    if (!m_job) {
        CDesignerSubDialog::accept();
        return;
    }
    m_making = true;
    if (!m_makingText.isEmpty())
        setWindowTitle(m_makingText);
    // Disabling a direct child disables everything inside it as well. Nothing is enabled again,
    // because each way out of the wait closes the dialog.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->setEnabled(false);
    update(0, 0, width(), 30);
    m_waitCursor.emplace();
    m_waitSince = std::chrono::steady_clock::now();
    // accept returns here with the dialog still open; OnWaitForWorker closes it later.
    m_waitTimer.start();
}

void CSplitChapterDlg::OnWaitForWorker()
{
    // Past the limit the worker is only told to stop. The wait goes on until a later poll reports
    // its end, and the Stopped outcome then picks the message.
    if (!m_job->poll()) {
        if (std::chrono::steady_clock::now() - m_waitSince > kChapterGrabLimit)
            m_job->stop();
        return;
    }
    // The timer has to stop before a message box opens, since the box runs its own event loop in
    // which the timer would fire again.
    m_waitTimer.stop();
    m_waitCursor.reset();
    // The request file is shared through the host folder and the lock is free by now, so another
    // dialog may have written its own request. The pictures count as made only if the file still
    // names this dialog's source.
    if (m_job->outcome() == WorkerOutcome::Stopped)
        finishMaking(false, QStringLiteral("The chapter pictures took too long and were not made."));
    else if (ChapterRequestSource(hostFolder() + kChapterRequestFile) != m_source)
        finishMaking(false, QStringLiteral("The chapter request was changed by another program."));
    else
        finishMaking(true, {});
}

void CSplitChapterDlg::finishMaking(bool succeeded, const QString& message)
{
    m_making = false;
    if (!message.isEmpty())
        CMessageDlg(message, MB_OK, false, this).exec();
    // The base class is called directly: this class's accept would write the request and start
    // waiting again.
    if (succeeded)
        CDesignerSubDialog::accept();
    else
        CDesignerSubDialog::reject();
}

void CSplitChapterDlg::reject()
{
    // Cancel, Escape and the window's close button all come here, and none of them ends the dialog
    // while the pictures are being made.
    if (m_making)
        return;
    // Released now and not with the dialog's destruction, so whoever waits for the lock can go on
    // at once.
    m_lock.reset();
    CDesignerSubDialog::reject();
}

void CSplitChapterDlg::paintBody(QPainter& painter)
{
    paintBoxFrames(painter, {m_pTimeEdit, m_pNumberEdit, m_pPointList, m_pSourceName, m_pIntervalEdit}, kBoxFrameColor);
    if (g_buttonFont)
        painter.setFont(*g_buttonFont);
    painter.setPen(Qt::black);
    // drawText places the baseline, so adding the ascent makes a given y the top of the text. The
    // label of the time box at y 200, drawn 25 above, thus begins at 175.
    const int ascent = painter.fontMetrics().ascent();
    const auto label = [&painter, ascent](const QWidget* box, int above, const QString& text) {
        painter.drawText(QPoint(box->x(), box->y() - above + ascent), text);
    };
    label(m_pTimeEdit, 25, m_timeLabel);
    label(m_pNumberEdit, 25, m_numberLabel);
    label(m_pPointList, 20, TimeText(m_start) + QStringLiteral(" -->"));
    // bottom() is 70 + 210 - 1 = 279, so the end time begins at 284, level with the remove button
    // and to its left.
    painter.drawText(QPoint(m_pPointList->x(), m_pPointList->geometry().bottom() + 5 + ascent),
                     QStringLiteral("--> ") + TimeText(m_end));
    if (!m_picture.isNull())
        painter.drawImage(kPicturePlace, m_picture);
}

int RunSplitChapterDlg(const std::string& hostFolder, const MenuButton& button, QWidget* parent,
                       std::chrono::milliseconds lockWait)
{
    std::error_code ignored;
    // A folder that exists already is no error here, and the error code keeps other failures from
    // throwing.
    std::filesystem::create_directories(hostFolder + kChapterThumbnailFolder, ignored);
    NamedLockFailure failure;
    std::unique_ptr<NamedLock> lock = NamedLock::Create(kChapterThumbnailLock, true, &failure);
    if (!lock) {
        CMessageDlg(QString::fromStdString("The chapters cannot be made: " + failure.text() + "."), MB_OK, false,
                    parent)
            .exec();
        return IDCANCEL;
    }
    // An earlier worker may still be making its pictures: wait for it, keeping the window painted.
    const bool held = !lock->owned();
    std::optional<ScopedWaitCursor> waitCursor;
    if (held)
        waitCursor.emplace();
    QElapsedTimer waited;
    waited.start();
    // wait(0) only tries the lock and never blocks. Between tries the event loop runs for 100 ms,
    // so windows are painted while clicks and keys are held back. With the default limit of 10000
    // ms that makes about 100 tries.
    while (held && !lock->wait(0) && waited.elapsed() < lockWait.count()) {
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // The cursor goes back to normal before either the message or the dialog appears.
    waitCursor.reset();
    // The lock is asked again because held tells only how things stood before the wait.
    if (!lock->owned()) {
        CMessageDlg(QStringLiteral("The chapters cannot be made now: an earlier chapter job is still running."), MB_OK,
                    false, parent)
            .exec();
        return IDCANCEL;
    }
    // Ownership of the lock moves into the dialog, which releases it on OK or Cancel.
    CSplitChapterDlg dialog(hostFolder, button, std::move(lock), parent);
    return dialog.exec();
}
