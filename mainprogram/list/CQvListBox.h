#pragma once

#include "controls/ScrollableList.h"
#include "mainprogram/list/QvListRowPainter.h"
#include "mainprogram/list/QvListRows.h"

#include <QPoint>
#include <QWidget>

#include <memory>

// The source list: one owner-drawn row per title in a brief or a detail view. It paints
// the rows and forwards the mouse and keys; the rows, their numbers, the sort and the hit
// areas are QvListRows'. The skinned scroll bar beside it drives it as a ScrollableList.
class CQvListBox : public QWidget, public ScrollableList {
    Q_OBJECT
public:
    explicit CQvListBox(QWidget* parent = nullptr);

    void SetSkin(const SkinResourceLibrary* library);
    void SetTexts(QvListTexts texts);

    void AddItem(std::unique_ptr<SourceItem> item);
    void DeleteItem(int index);
    void ResetContent();
    void MoveSelectedUp();
    void MoveSelectedDown();
    void Sort(bool repaint);
    void SetSortMode(int key, int order);
    void GetSortMode(int& key, int& order) const;
    void SetBriefView(bool brief);
    int GetVisibleCount() const { return m_rows.visibleRows(); }
    bool IsItemVisible(int index) const;
    void RedrawItem(int index);
    void RedrawItemData(const SourceItem* item);
    void RedrawVisibleRows() { update(); }

    int GetCount() const { return m_rows.count(); }
    int GetCurSel() const { return m_rows.selected(); }
    void SetCurSel(int index);
    SourceItem* GetItemData(int index) const { return m_rows.item(index); }
    QRect GetItemRect(int index) const;
    bool briefView() const { return m_rows.briefView(); }
    // The pictures the rows show, decoded beside the window's thread.
    PictureCache& thumbnails() { return m_painter.thumbnails(); }

    ListScrollInfo scrollInfo() const override;
    int topIndex() const override { return m_rows.topIndex(); }
    void setTopIndex(int index) override;
    void scroll(ListScroll step) override;

signals:
    void SelChange(int index);
    void ItemDblClk(int index, SourceItem* item);
    void PlayClicked();
    void ContextMenu(QPoint globalPosition, int index);
    // To the frame: bring the scroll thumb up to date; show or hide the scroll bar.
    void UpdateThumb();
    void ShowScrollBar(bool show);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    ListHit hitAt(const QPoint& position) const;
    void selectRow(int index);
    void scrollRows(int rows);

    QvListRows m_rows;
    QvListRowPainter m_painter;
    int m_sortKey = SortKey::FileName;
    int m_sortOrder = SortOrder::Ascending;
    int m_pressedPlayRow = -1; // the row whose play mark the left button holds
};
