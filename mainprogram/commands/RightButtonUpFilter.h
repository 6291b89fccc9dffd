#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

// Watches widgets for the release of the right mouse button and reports its screen
// position; the release goes on to the widget unless the report takes it.
class RightButtonUpFilter : public QObject {
public:
    // Returns true when the release was handled.
    using Report = std::function<bool(const QPoint& globalPosition)>;

    RightButtonUpFilter(QObject* parent, Report report);

    void watch(QObject* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Report m_report;
};
