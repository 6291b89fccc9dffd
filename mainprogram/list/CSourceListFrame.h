#pragma once

#include "mainprogram/list/CQvListBox.h"

#include <QWidget>

class CSkinScrollBar;

// The main window's source list: the list box with the skinned scroll bar at its right
// edge, shown only while the list holds more rows than it shows. The main window talks
// to the list through it.
class CSourceListFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScrollBarWidth = 16;

    explicit CSourceListFrame(QWidget* parent = nullptr);

    // The list's brushes and marks, and the scroll bar's images 212, 211, 210 and 209.
    void SetSkin(const SkinResourceLibrary* library);
    void SetTexts(QvListTexts texts) { m_pListBox->SetTexts(std::move(texts)); }

    void AddItem(std::unique_ptr<SourceItem> item);
    void DeleteItem(int index);
    void ResetContent();
    void ShowScrollBar(bool show);

    int GetVisibleCount() const { return m_pListBox->GetVisibleCount(); }
    void SetRedraw(bool on) { m_pListBox->setUpdatesEnabled(on); }
    int GetCount() const { return m_pListBox->GetCount(); }
    void SetCurSel(int index) { m_pListBox->SetCurSel(index); }
    int GetCurSel() const { return m_pListBox->GetCurSel(); }
    SourceItem* GetItemData(int index) const { return m_pListBox->GetItemData(index); }
    void SetTopIndex(int index);
    QRect GetItemRect(int index) const { return m_pListBox->GetItemRect(index); }
    void MoveSelectedUp() { m_pListBox->MoveSelectedUp(); }
    void MoveSelectedDown() { m_pListBox->MoveSelectedDown(); }
    void Sort(bool repaint) { m_pListBox->Sort(repaint); }
    bool IsItemVisible(int index) const { return m_pListBox->IsItemVisible(index); }
    void RedrawItem(int index) { m_pListBox->RedrawItem(index); }
    void SetSortMode(int key, int order) { m_pListBox->SetSortMode(key, order); }
    void GetSortMode(int& key, int& order) const { m_pListBox->GetSortMode(key, order); }
    void SetBriefView(bool brief) { m_pListBox->SetBriefView(brief); }

    bool scrollBarShown() const { return m_scrollBarShown; }
    CQvListBox* listBox() const { return m_pListBox; }
    CSkinScrollBar* scrollBar() const { return m_pScrollBar; }

signals:
    // The list's notifications to the main window.
    void SelChange(int index);
    void ItemDblClk(int index, SourceItem* item);
    void PlayClicked();
    void ContextMenu(QPoint globalPosition, int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void layOut();

    CQvListBox* m_pListBox;
    CSkinScrollBar* m_pScrollBar;
    bool m_scrollBarShown = false;
};
