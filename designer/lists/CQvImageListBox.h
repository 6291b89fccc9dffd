#pragma once

#include "controls/ScrollableList.h"
#include "designer/lists/ImageListRows.h"
#include "designer/lists/ThumbnailItem.h"

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class SkinToolTip;

// The designer's thumbnail list: rows of pictures, the start time under a chapter's, with
// its own rows instead of a scroll bar (its panel's skinned bar drives it). An item held
// for 200 ms is dragged out as a copy of its record; a list refuses every drop, its own
// items included. The list owns its items' records.
class CQvImageListBox : public QWidget, public ScrollableList {
    Q_OBJECT
public:
    explicit CQvImageListBox(QWidget* parent = nullptr);
    ~CQvImageListBox() override;

    // The new row's index.
    int AddItem(std::unique_ptr<ThumbnailItem> item);
    int InsertItem(int index, std::unique_ptr<ThumbnailItem> item);
    // The rows left, or -1 for an index outside the rows.
    int DeleteItem(int index);
    void ResetContent();
    int GetCount() const { return m_rows.count(); }
    void SetCurSel(int index, bool notify);
    int GetCurSel() const { return m_rows.curSel(); }
    ThumbnailItem* GetItemData(int index) const;
    void MoveSelectedUp();
    void MoveSelectedDown();
    void RedrawVisibleItems();
    void EnableTooltips(bool enable) { m_bTooltips = enable; }
    // Items whose enable is 0 are drawn faded and cannot be dragged.
    void SetLockDisabled(bool lock);
    void SetVisibleRows(int rows);
    void SetRowHeight(int height);
    int visibleRows() const { return m_rows.visibleRows(); }
    int prevSel() const { return m_rows.prevSel(); }
    void setPrevSel(int row) { m_rows.setPrevSel(row); }
    // Thumbnails dragged over the list show the copy cursor; dropping them changes nothing.
    void RegisterDropTarget();

    ListScrollInfo scrollInfo() const override { return m_rows.scrollInfo(); }
    int topIndex() const override { return m_rows.topIndex(); }
    void setTopIndex(int index) override;
    void scroll(ListScroll step) override;

signals:
    void UWM_LIST_UPDATE_THUMB();
    void UWM_LIST_SHOW_SCROLLBAR(bool show);
    void UWM_LIST_ITEM_ACTIVATE(int row);
    void UWM_LIST_ITEM_DELETE(int row);
    // The user changed the selection.
    void LBN_SELCHANGE();
    // A drag of the row's item begins.
    void dragStarted(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Row {
        std::unique_ptr<ThumbnailItem> item;
        QString picturePath; // the image path the picture was loaded from
        QImage picture;
    };

    void tell(const ImageListRows::Notice& notice);
    bool isFaded(const ThumbnailItem& item) const;
    const QImage& pictureOf(Row& row);
    void paintRow(QPainter& painter, int index);
    void showItemTooltip(const ThumbnailItem& item);
    void startDrag();

    ImageListRows m_rows;
    std::vector<Row> m_items;
    bool m_bLockDisabled = false;
    bool m_bTooltips = false;
    SkinToolTip* m_toolTip = nullptr;
    QTimer m_dragTimer;
    int m_dragRow = -1;
};
