/*
 * Shows button pictures as list rows and lets the user add copies of other files or remove a row.
 * Each row's item holds the picture's path, so the list itself is the only record of what is
 * offered. Fill rebuilds the rows and remembers the first folder, without which an add does
 * nothing. Changes of the current row reach the owner through imageChosen, with the path read back
 * from that row. Deleting the file behind a removed row is left to the callback given to
 * setRemoveFile.
 */
#include "designer/editor/dialogs/CButtonImagePicker.h"

#include "controls/CQvBitmapButton.h"
#include "controls/SkinPicturePlaces.h"
#include "controls/helpers/ScopedWaitCursor.h"
#include "designer/editor/dialogs/CDesignerSubDialog.h"
#include "designer/editor/dialogs/CStillImageSettingsDlg.h"
#include "designer/lists/CQvImageListBox.h"
#include "designer/lists/CSourceListFrame.h"
#include "designer/media/ButtonImageUse.h"
#include "designer/media/StillImageTitle.h"
#include "platform/MakeTimeStamp.h"
#include "platform/WideText.h"

#include <filesystem>

CButtonImagePicker::CButtonImagePicker(std::string hostFolder, int listId, int addId, int removeId, int visibleRows,
                                       int buttonGap, QWidget* parent)
    : QWidget(parent)
    , m_hostFolder(std::move(hostFolder))
    , m_pList(new CSourceListFrame(m_hostFolder, this))
{
    m_pList->setObjectName(ControlName("imageList", listId));
    m_pList->list()->SetVisibleRows(visibleRows);
    m_pList->list()->SetRowHeight(kRowHeight);
    // Four rows of 35 give a list 140 high; with a gap of 3 the buttons start at 143 and the
    // widget ends at 185.
    const int listHeight = visibleRows * kRowHeight;
    m_pList->setGeometry(0, 0, kWidth, listHeight);
    const auto button = [this](const char* role, int id, const char* file, int x, int y) {
        auto* made = new CQvBitmapButton(this);
        made->setObjectName(ControlName(role, id));
        const std::string strip = std::string("skin/menu_dlg/") + file;
        made->LoadBitmapFile(m_hostFolder + strip, SkinFileBound(strip));
        made->setGeometry(x, y, 47, 42);
        return made;
    };
    m_pBtnAdd = button("addImages", addId, "imgbtn-add.bmp", 0, listHeight + buttonGap);
    m_pBtnRemove = button("removeImage", removeId, "imgbtn-remove.bmp", 60, listHeight + buttonGap);
    resize(kWidth, listHeight + buttonGap + 42);
    connect(m_pBtnAdd, &QAbstractButton::clicked, this, &CButtonImagePicker::OnAddImages);
    connect(m_pBtnRemove, &QAbstractButton::clicked, this, &CButtonImagePicker::OnRemoveImage);
    connect(m_pList, &CSourceListFrame::UWM_LIST_SELCHANGED, this, [this] { emit imageChosen(selectedPath()); });
}

void CButtonImagePicker::addRow(const std::string& path)
{
    auto item = std::make_unique<ThumbnailItem>();
    WriteWideField(item->image, WideFromUtf8(path));
    m_pList->AddItem(std::move(item));
}

void CButtonImagePicker::Fill(const std::vector<std::string>& folders, const std::string& selectPath)
{
    m_pList->ResetContent();
    m_addFolder = folders.empty() ? std::string() : folders.front();
    const QString wanted = QString::fromStdString(selectPath);
    int selected = -1;
    for (const std::string& folder : folders) {
        for (const std::string& path : ListButtonImages(folder)) {
            // GetCount is read before addRow, so it is the index the row is about to get. The test
            // for a negative selected keeps the first match when a path turns up twice.
            if (selected < 0 && !wanted.isEmpty()
                && QString::fromStdString(path).compare(wanted, Qt::CaseInsensitive) == 0)
                selected = m_pList->GetCount();
            addRow(path);
        }
    }
    // An empty or unmatched selectPath falls back to row 0; with no rows nothing is selected and
    // selectedPath stays empty.
    if (selected < 0 && m_pList->GetCount() > 0)
        selected = 0;
    if (selected >= 0)
        m_pList->SetCurSel(selected, true);
}

std::string CButtonImagePicker::selectedPath() const
{
    const int row = m_pList->GetCurSel();
    const ThumbnailItem* item = row >= 0 ? m_pList->GetItemData(row) : nullptr;
    return item ? Utf8FromWide(ReadWideField(item->image)) : std::string();
}

void CButtonImagePicker::setPickEnabled(bool enabled)
{
    m_pList->setEnabled(enabled);
    m_pBtnAdd->setEnabled(enabled);
    m_pBtnRemove->setEnabled(enabled);
}

void CButtonImagePicker::OnAddImages()
{
    const QString filter = QStringLiteral("%1(*.jpg *.jpeg *.bmp *.png *.tiff)").arg(m_imageFilesLabel);
    const QStringList files = CStillImageSettingsDlg::ChooseFiles(window(), filter, true);
    if (files.isEmpty() || m_addFolder.empty())
        return;
    // The error_code overload does not throw when the folder can't be made; the loop below then
    // simply adds no row for a copy that comes back empty.
    std::error_code error;
    std::filesystem::create_directories(m_addFolder, error);
    // One stamp serves the whole batch, and the selection is noted before any row is added for the
    // comparison at the end.
    const std::string stamp = MakeTimeStamp();
    const std::string before = selectedPath();
    {
        const ScopedWaitCursor waitCursor;
        for (const QString& file : files) {
            if (!IsSlideshowImageFile(file.toStdString()))
                continue;
            const std::string copy = CopyButtonImage(m_addFolder, file.toStdString(), stamp);
            if (!copy.empty())
                addRow(copy);
        }
    }
    // The list selects the first row added to an empty list: the picture follows what is shown.
    if (selectedPath() != before)
        emit imageChosen(selectedPath());
}

void CButtonImagePicker::OnRemoveImage()
{
    const int row = m_pList->GetCurSel();
    if (row < 0)
        return;
    // The path lives in the row's item, so it has to be read before DeleteItem.
    const std::string path = selectedPath();
    if (m_removeFile)
        m_removeFile(path);
    m_pList->DeleteItem(row);
    const int count = m_pList->GetCount();
    // The row that moves up takes the selection: removing row 1 of 4 selects the new row 1, while
    // removing row 3 leaves 3 rows and selects min(3, 2) = 2.
    if (count > 0)
        m_pList->SetCurSel(std::min(row, count - 1), false);
    emit imageChosen(selectedPath());
}
