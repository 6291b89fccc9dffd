#pragma once

#include <QBrush>
#include <QFont>
#include <QString>
#include <QWidget>

// The played and total time under the preview: its text on the owner's background brush,
// a little brighter than the skin's text colour. It takes no focus, and the mouse over it
// shows the standard arrow and goes no further.
class CTimeLabel : public QWidget {
    Q_OBJECT
public:
    // An installed face whose digits share one width, so a running time does not shift.
    static constexpr const char16_t* kFaceName = u"Liberation Mono";
    static constexpr int kFontHeight = 12;

    explicit CTimeLabel(QWidget* parent = nullptr);

    // Both repaint the label at once.
    void setBackgroundBrush(const QBrush& brush);
    void setText(const QString& text);
    const QString& text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QBrush m_backgroundBrush;
    QFont m_font;
    QString m_text = QStringLiteral("00:00:00");
};
