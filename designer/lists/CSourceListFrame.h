#pragma once

#include "designer/lists/ThumbnailItem.h"

#include <QWidget>

#include <memory>
#include <string>

class CQvImageListBox;
class CSkinScrollBar;

// The panel of one thumbnail list: the list, hidden while empty, and beside it the skinned
// scroll bar, shown only while the list holds more rows than it shows. It relays the
// list's selection changes with the selection before them.
class CSourceListFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScrollBarWidth = 16;

    // The scroll bar's pictures come from "skin/main_dlg/vscrollbar/" of the host folder.
    explicit CSourceListFrame(const std::string& hostFolder, QWidget* parent = nullptr);

    void AddItem(std::unique_ptr<ThumbnailItem> item);
    void InsertItem(int index, std::unique_ptr<ThumbnailItem> item);
    void DeleteItem(int index);
    void ResetContent();
    int GetCount() const;
    void SetCurSel(int index, bool notify);
    int GetCurSel() const;
    ThumbnailItem* GetItemData(int index) const;

    // The dialogs set its visible rows and row height, its fading and tooltips.
    CQvImageListBox* list() const { return m_pList; }
    CSkinScrollBar* scrollBar() const { return m_pScrollBar; }

signals:
    void UWM_LIST_SELCHANGED(CSourceListFrame* frame, int previousSelection);
    void UWM_LIST_ITEM_ACTIVATE(CSourceListFrame* frame, int row);
    void UWM_LIST_ITEM_DELETE(CSourceListFrame* frame, int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showScrollBar(bool show);
    void layOut();
    void onSelectionChanged();

    CQvImageListBox* m_pList;
    CSkinScrollBar* m_pScrollBar;
};
