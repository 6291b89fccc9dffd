/*
 * Edits one slideshow title of the job file: its pictures and their order, its music and its
 * duration. The constructor reads the title by its id into the controls, and from then on the
 * controls hold the edits; nothing reaches the file before OK builds a new title from them. Added
 * pictures first pass through a side task that makes their thumbnails, and their rows appear when
 * it is done. A failed read is kept as a fault that RunStillImageSettings checks before it shows
 * the dialog.
 */
#include "designer/editor/dialogs/CStillImageSettingsDlg.h"

#include "common/JobFileNames.h"
#include "controls/CMessageDlg.h"
#include "controls/CQvBitmapButton.h"
#include "controls/CTimeMaskEdit.h"
#include "controls/DefaultFonts.h"
#include "controls/DialogResults.h"
#include "controls/LanguageSection.h"
#include "controls/UiFonts.h"
#include "designer/lists/CQvImageListBox.h"
#include "designer/lists/CSourceListFrame.h"
#include "platform/FileFacts.h"
#include "platform/WideText.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 430;
constexpr int kListRows = 4;
constexpr int kListRowHeight = 70;

const char kAudioPatterns[] = "*.wav *.ogg *.wma *.mpa *.mp2 *.mp3 *.m4a *.au *.aif *.aiff *.snd *.aac *.amr";
const char kImagePatterns[] = "*.jpg *.jpeg *.bmp *.png *.tiff";

// Gives an empty text for None. The switch has no default, so a compiler can point out a fault
// that is added without a text.
QString FaultText(StillImageJobFault fault, const std::string& jobFile)
{
    const QString file = QString::fromStdString(jobFile);
    switch (fault) {
    case StillImageJobFault::Unreadable:
        return QStringLiteral("The slideshow cannot be edited: \"%1\" cannot be read.").arg(file);
    case StillImageJobFault::NoSuchTitle:
        return QStringLiteral("The slideshow cannot be edited: \"%1\" does not hold it.").arg(file);
    case StillImageJobFault::NotWritten:
        return QStringLiteral("The slideshow was not changed: \"%1\" cannot be written.").arg(file);
    case StillImageJobFault::None:
        break;
    }
    return {};
}

// image takes the small picture's path and source the original's. EditedTitle reads the same two
// fields back, so both places must agree on which is which.
std::unique_ptr<ThumbnailItem> SlideshowRow(const SlideshowImage& image)
{
    auto item = std::make_unique<ThumbnailItem>();
    WriteWideField(item->image, WideFromUtf8(image.thumbnailPath));
    WriteWideField(item->source, WideFromUtf8(image.sourcePath));
    return item;
}

QLineEdit* CreateBox(QWidget* parent, const char* role, int id, QRect place)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(ControlName(role, id));
    edit->setAlignment(Qt::AlignCenter);
    edit->setFrame(false);
    edit->setFont(ArialFont(15, 6, 400));
    edit->setGeometry(place);
    return edit;
}

} // namespace

CStillImageSettingsDlg::CStillImageSettingsDlg(std::string hostFolder, std::int32_t titleId,
                                               std::string thumbnailFolder, QWidget* parent)
    : CDesignerSubDialog(std::move(hostFolder), "CStillImageSettingsDlg", parent)
    , m_titleId(titleId)
    , m_thumbnailFolder(std::move(thumbnailFolder))
{
    // A constructor cannot return a failure, so the fault is kept in m_loadFault and the controls
    // are still created and filled from whatever title came back.
    StillImageTitleRead read = ReadStillImageTitle(JobFilePath(), m_titleId);
    m_loadFault = read.fault;
    m_title = std::move(read.title);
    setWindowTitle(QStringLiteral("Slideshow Settings"));
    createControls();
    placeFrame(kWidth, kHeight);
    m_pMusicEdit->setText(QString::fromStdString(m_title.musicPath));
    // The colons belong to the mask, so the texts set below are digits only: 000000 shows as
    // 00:00:00.
    m_pDurationEdit->SetMask(QStringLiteral("##:##:##"));
    m_pDurationEdit->SetText(QStringLiteral("000000"));
    m_pDurationEdit->SetText(QString::fromStdString(DurationDigits(m_title.duration)));
    // The list has to be filled before ShowImageCount, which counts its rows.
    FillImageList();
    ShowImageCount();
    LoadTexts();
}

std::string CStillImageSettingsDlg::JobFilePath() const
{
    return hostFolder() + kJobFileName;
}

void CStillImageSettingsDlg::createControls()
{
    const int W = kWidth;
    m_pMusicEdit = CreateBox(this, "musicPath", 16, {10, 370, W - 20, 17});
    m_pImageList = new CSourceListFrame(hostFolder(), this);
    m_pImageList->setObjectName(ControlName("imageList", 17));
    m_pImageList->list()->SetVisibleRows(kListRows);
    m_pImageList->list()->SetRowHeight(kListRowHeight);
    // The height is 4 rows of 70 pixels, 280 in all, so the list shows whole rows only.
    m_pImageList->setGeometry(20, 40, 160, kListRows * kListRowHeight);
    m_pBtnMusic = createButton("selectMusic", 18, "btn-music.bmp", {20, 345, 90, 19});
    m_pBtnAdd = createButton("addImages", 19, "imgbtn-add.bmp", {W - 100, 40, 47, 42});
    m_pBtnRemove = createButton("removeImage", 20, "imgbtn-remove.bmp", {W - 100, 90, 47, 42});
    m_pBtnUp = createButton("moveImageUp", 21, "imgbtn-up.bmp", {W - 100, 140, 47, 42});
    m_pBtnDown = createButton("moveImageDown", 22, "imgbtn-down.bmp", {W - 100, 190, 47, 42});
    m_pBtnClear = createButton("clearMusic", 23, "btn-clear.bmp", {130, 345, 65, 19});
    m_pDurationEdit = new CTimeMaskEdit(this);
    m_pDurationEdit->setObjectName(ControlName("duration", 24));
    m_pDurationEdit->setAlignment(Qt::AlignCenter);
    m_pDurationEdit->setFrame(false);
    m_pDurationEdit->setFont(ArialFont(15, 6, 400));
    m_pDurationEdit->setGeometry(210, 303, 80, 17);
    m_pCountEdit = CreateBox(this, "imageCount", 25, {210, 260, 80, 17});
    m_pCountEdit->setReadOnly(true);

    connect(m_pBtnMusic, &QAbstractButton::clicked, this, &CStillImageSettingsDlg::OnSelectMusic);
    connect(m_pBtnAdd, &QAbstractButton::clicked, this, &CStillImageSettingsDlg::OnAddImages);
    connect(m_pBtnRemove, &QAbstractButton::clicked, this, &CStillImageSettingsDlg::OnRemoveImage);
    // Moving goes straight to the list box without a method here: the count does not change, and
    // the new order is read from the rows at OK.
    connect(m_pBtnUp, &QAbstractButton::clicked, m_pImageList->list(), &CQvImageListBox::MoveSelectedUp);
    connect(m_pBtnDown, &QAbstractButton::clicked, m_pImageList->list(), &CQvImageListBox::MoveSelectedDown);
    connect(m_pBtnClear, &QAbstractButton::clicked, this, &CStillImageSettingsDlg::OnClearMusic);
}

void CStillImageSettingsDlg::LoadTexts()
{
    QString ok, cancel;
    // The image count and duration texts are only stored here and drawn by paintBody; the two file
    // labels become the names of the filters in the file dialogs.
    LanguageSection keys;
    keys.key("title", [this](const QString& text) { setWindowTitle(text); })
        .key("imagecount", [this](const QString& text) { m_imageCountLabel = text; })
        .key("totalduration", [this](const QString& text) { m_durationLabel = text; })
        .key("selectmusic", [this](const QString& text) { m_pBtnMusic->setText(text); })
        .key("imagefiles", [this](const QString& text) { m_imageFilesLabel = text; })
        .key("audiofiles", [this](const QString& text) { m_audioFilesLabel = text; })
        .key("clear", [this](const QString& text) { m_pBtnClear->setText(text); })
        .key("cancel", [&cancel](const QString& text) { cancel = text; })
        .key("ok", [&ok](const QString& text) { ok = text; });
    ReadLanguageSection(LanguageFilePath(hostFolder()), "dlg_stillimagesettings", keys);
    setAnswerTexts(ok, cancel);
    SetUiFont(m_pBtnMusic, g_buttonFont);
    SetUiFont(m_pBtnClear, g_buttonFont);
}

void CStillImageSettingsDlg::FillImageList()
{
    for (const SlideshowImage& image : m_title.images)
        m_pImageList->AddItem(SlideshowRow(image));
}

// Has to be called after every change in the number of rows, since nothing here ties the box to
// the list.
void CStillImageSettingsDlg::ShowImageCount()
{
    m_pCountEdit->setText(QString::number(m_pImageList->GetCount()));
}

QStringList CStillImageSettingsDlg::ChooseFiles(QWidget* parent, const QString& filter, bool several,
                                                const QString& folder)
{
    QFileDialog dialog(parent, QString(), folder, filter);
    dialog.setObjectName(QStringLiteral("openFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A cancelled dialog gives an empty list, which the callers take as no choice and leave
    // everything as it was.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

void CStillImageSettingsDlg::OnSelectMusic()
{
    // Qt takes the patterns from the parentheses, so a label Audio gives Audio(*.wav *.ogg ...).
    const QString filter = QStringLiteral("%1(%2)").arg(m_audioFilesLabel, QString::fromLatin1(kAudioPatterns));
    const QStringList files = ChooseFiles(this, filter, false);
    if (!files.isEmpty())
        m_pMusicEdit->setText(files.first());
}

void CStillImageSettingsDlg::OnClearMusic()
{
    m_pMusicEdit->clear();
}

void CStillImageSettingsDlg::OnAddImages()
{
    const QString filter = QStringLiteral("%1(%2)").arg(m_imageFilesLabel, QString::fromLatin1(kImagePatterns));
    std::vector<std::string> pictures;
    for (const QString& file : ChooseFiles(this, filter, true)) {
        // The filter only narrows what is shown, and a name can also be typed, so each chosen file
        // is tested again.
        if (IsSlideshowImageFile(file.toStdString()))
            pictures.push_back(file.toStdString());
    }
    // Covers a cancelled dialog as well as a choice in which no file passed the test.
    if (pictures.empty())
        return;
    // The pictures are read beside the window's thread: a disk that does not answer holds up
    // no dialog. One add at a time, so the rows keep the order they were chosen in.
    m_pBtnAdd->setEnabled(false);
    // Copied before pictures is moved into the task, because the message about a silent disk needs
    // a name.
    const std::string first = pictures.front();
    // The first function owns its folder and paths and touches no widget. The second takes the
    // finished pictures, and stops the timer first so that no message about a silent disk follows
    // once the result is there.
    m_addedThumbnails = SideTasks::StartFor<std::vector<SlideshowImage>>(
        this,
        [folder = m_thumbnailFolder, pictures = std::move(pictures)](std::stop_token) {
            // Each picture gives one entry, in the order chosen. An empty thumbnail path marks one
            // that could not be made, which AddMadeImages sorts out.
            std::vector<SlideshowImage> made;
            for (const std::string& picture : pictures)
                made.push_back({MakeSlideshowThumbnail(folder, picture), picture});
            return made;
        },
        [this](std::vector<SlideshowImage> made) {
            m_addedThumbnailsLimit.stop();
            AddMadeImages(made);
        });
    // The timer is a member and is used for every add. Without this the connection of an earlier
    // add would remain and a second add could show two messages, one of them naming the old file.
    m_addedThumbnailsLimit.disconnect();
    m_addedThumbnailsLimit.setSingleShot(true);
    // Running out of time only tells the user. The task goes on, its pictures are still added when
    // it finishes, and the add button stays disabled until then.
    connect(&m_addedThumbnailsLimit, &QTimer::timeout, this, [this, first] {
        CMessageDlg(
            QStringLiteral("The pictures added show once their disk answers: the disk of \"%1\" did not answer.")
                .arg(QString::fromStdString(first)),
            MB_OK, false, this)
            .exec();
    });
    m_addedThumbnailsLimit.start(kDiskLookLimit);
}

void CStillImageSettingsDlg::AddMadeImages(const std::vector<SlideshowImage>& made)
{
    // Ends the block that OnAddImages put on the button, and does so before the message box, so
    // the button is ready whether or not pictures failed.
    m_pBtnAdd->setEnabled(true);
    // Failures are gathered so that one message names them all, instead of one box for each
    // picture.
    QStringList unread;
    for (const SlideshowImage& image : made) {
        if (image.thumbnailPath.empty())
            unread << QString::fromStdString(image.sourcePath);
        else
            m_pImageList->AddItem(SlideshowRow(image));
    }
    // Done before the message box opens, so the count already matches the rows while the box is
    // showing.
    ShowImageCount();
    if (!unread.isEmpty())
        CMessageDlg(QStringLiteral("No thumbnail could be made of these pictures, so they were not added:\n")
                        + unread.join(u'\n'),
                    MB_OK, false, this)
            .exec();
}

void CStillImageSettingsDlg::OnRemoveImage()
{
    const int count = m_pImageList->GetCount();
    const int selected = m_pImageList->GetCurSel();
    // A slideshow keeps at least one picture.
    if (count <= 1 || selected < 0)
        return;
    m_pImageList->DeleteItem(selected);
    // count is from before the deletion, so the last row is now count - 2. Of 4 rows, removing row
    // 1 selects row 1 again, which is the next picture; removing row 3 selects row 2, the new last
    // one.
    m_pImageList->SetCurSel(std::min(selected, count - 2), false);
    ShowImageCount();
}

// Builds the title from the controls alone. The id is not part of it; accept hands that over
// separately.
StillImageTitle CStillImageSettingsDlg::EditedTitle() const
{
    StillImageTitle title;
    title.duration = SecondsOfDurationText(m_pDurationEdit->text().toStdString());
    // Rows are read from top to bottom, so this is where moved, added and removed rows take effect
    // on the title.
    for (int row = 0; row < m_pImageList->GetCount(); ++row) {
        const ThumbnailItem* item = m_pImageList->GetItemData(row);
        title.images.push_back({Utf8FromWide(ReadWideField(item->image)), Utf8FromWide(ReadWideField(item->source))});
    }
    title.musicPath = m_pMusicEdit->text().toStdString();
    return title;
}

void CStillImageSettingsDlg::accept()
{
    const StillImageTitle title = EditedTitle();
    // OK does nothing while the duration is zero; the dialog stays open for another one.
    if (title.duration == 0)
        return;
    const StillImageJobFault fault = RewriteStillImageTitle(JobFilePath(), m_titleId, title);
    // After the message the dialog closes as cancelled, so the caller does not take the slideshow
    // for changed. The edits are gone with it.
    if (fault != StillImageJobFault::None) {
        CMessageDlg(FaultText(fault, JobFilePath()), MB_OK, false, this).exec();
        reject();
        return;
    }
    CDesignerSubDialog::accept();
}

void CStillImageSettingsDlg::paintBody(QPainter& painter)
{
    paintBoxFrames(painter, {m_pMusicEdit, m_pImageList, m_pCountEdit, m_pDurationEdit}, QColor(122, 122, 122));
    if (g_staticFont)
        painter.setFont(*g_staticFont);
    painter.setPen(Qt::black);
    // Both labels are placed from the duration box, whose frame begins at 209, 302. The count
    // label thus starts at 206, 241, above the count box at y 260, and the duration label at 206,
    // 281. Moving the count box alone would leave its label behind.
    const QRect duration = m_pDurationEdit->geometry().adjusted(-1, -1, 1, 1);
    const QPoint countLabel(duration.left() - 3, duration.top() - 61);
    const QPoint durationLabel(duration.left() - 3, duration.top() - 21);
    // drawText wants the baseline, so the ascent is added to make the points above the top left of
    // each text.
    const int ascent = painter.fontMetrics().ascent();
    painter.drawText(countLabel + QPoint(0, ascent), m_imageCountLabel);
    painter.drawText(durationLabel + QPoint(0, ascent), m_durationLabel);
}

int RunStillImageSettings(const std::string& hostFolder, std::int32_t titleId, const std::string& thumbnailFolder)
{
    std::string folder = thumbnailFolder;
    // The folder gets a final slash if it has none, so /tmp/thumbs becomes /tmp/thumbs/. An empty
    // one stays empty, because a lone slash would mean the root folder.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    CStillImageSettingsDlg dialog(hostFolder, titleId, folder);
    // The dialog exists at this point but has not been shown. After a failed read the user sees
    // only the message, and the caller gets the same answer as for Cancel.
    if (dialog.LoadTitle() != StillImageJobFault::None) {
        CMessageDlg(FaultText(dialog.LoadTitle(), hostFolder + kJobFileName), MB_OK, false).exec();
        return IDCANCEL;
    }
    return dialog.exec();
}
