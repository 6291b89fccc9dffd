#pragma once

#include "controls/SkinResourceLibrary.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

// A progress bar with its caption drawn over it: a frame picture stretched in three
// slices around a bar that fills with a skin pattern over a background pattern. The
// position is a percentage, clamped to 0 to 100.
class CSkinProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit CSkinProgressBar(QWidget* parent = nullptr);

    // The frame picture and the bar's and background's patterns; false when the bar or
    // the background pattern is missing (a missing frame only leaves the frame undrawn).
    bool SetBitmaps(const SkinResourceLibrary* library, int frameId, int barId, int backgroundId);
    // Clamps, stores and shows the position at once.
    void SetPos(double position);
    double position() const { return m_position; }

    // The caption, the window text of the designed bar.
    void setText(const QString& caption);
    const QString& text() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr double kMinimum = 0;
    static constexpr double kMaximum = 100;
    static constexpr double kScale = 100;

    QImage m_frame;
    QBrush m_barBrush;
    QBrush m_backgroundBrush;
    QFont m_captionFont;
    double m_position = 0;
    QString m_caption;
};
