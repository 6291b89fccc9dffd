#pragma once

#include <QLabel>
#include <QTimer>

// The tooltip of a skinned button: it appears 10 ms after the mouse comes to rest over its
// owner, vanishes after 2000 ms, on a press or when the mouse leaves, and is at most 400
// pixels wide (longer texts wrap). It stays hidden while inactive.
class SkinToolTip : public QLabel {
    Q_OBJECT
public:
    static constexpr int kInitialDelayMs = 10;
    static constexpr int kAutoPopDelayMs = 2000;
    static constexpr int kMaxTipWidth = 400;

    explicit SkinToolTip(QWidget* owner);

    void setTipText(const QString& text);
    void setActive(bool active);
    bool isActive() const { return m_active; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTip();

    QWidget* m_owner;
    bool m_active = false;
    QTimer m_showTimer;
    QTimer m_hideTimer;
};
