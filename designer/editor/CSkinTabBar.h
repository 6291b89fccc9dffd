#pragma once

#include "controls/helpers/CBitmapFile.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The editor's page tabs, drawn from bitmap files: the selected tab stands 10 pixels
// higher than the others. A click on another tab selects it and tells the owner.
class CSkinTabBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxCaptionLength = 99;

    explicit CSkinTabBar(QWidget* parent = nullptr);

    // Tabs are added in index order from 0, each beside the one before. False when a file
    // does not load; the tab then keeps its place but is neither drawn nor hit.
    bool AddTab(int index, const std::string& normalFile, const std::string& selectedFile);
    bool SetBackground(const std::string& file);
    // An index outside the tabs selects none.
    void SetCurSel(int index);
    int GetCurSel() const;
    void SetTabText(int index, const QString& text);
    QString tabText(int index) const;
    void setCaptionFont(const std::optional<QFont>& font) { m_captionFont = font; }
    // Where a press selects the tab: an unselected tab's top 10 pixels are not in it.
    Q_INVOKABLE QRect hitRect(int index) const;

signals:
    void UWM_PAGE_TAB_SELECTED(CSkinTabBar* bar, int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Tab {
        int index = 0;
        bool selected = false;
        QRect rect;
        std::unique_ptr<CBitmapFile> selectedBitmap;
        std::unique_ptr<CBitmapFile> normalBitmap;
        QString caption;
    };

    int tabAt(const QPoint& point) const;

    CBitmapFile m_background;
    bool m_hasBackground = false;
    std::vector<Tab> m_tabs;
    std::optional<QFont> m_captionFont;
};
