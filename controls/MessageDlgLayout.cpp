/*
 * Computes the message dialog's rectangles from fixed sizes. The button row and the answers are
 * measured from the bottom and right edges, so both forms share the same arithmetic.
 */
#include "controls/MessageDlgLayout.h"

#include "controls/DialogResults.h"

namespace {

constexpr QSize kMessageSize{430, 150};
constexpr QSize kReportSize{430, 250};
constexpr QSize kAnswerSize{65, 19};
constexpr QSize kReportButtonSize{130, 19};
constexpr QSize kCloseSize{16, 16};

} // namespace

MessageDlgLayout MessageDlgLayout::For(int type, bool reportForm)
{
    MessageDlgLayout layout;
    layout.size = reportForm ? kReportSize : kMessageSize;
    const int w = layout.size.width();
    const int h = layout.size.height();
    // Heights of 150 and 250 put the row at 121 and 221, which leaves 10 pixels below the 19 pixel
    // buttons.
    const int row = h - 29;
    if (reportForm) {
        layout.saveReport = QRect(QPoint(10, row), kReportButtonSize);
        layout.sendReport = QRect(QPoint(150, row), kReportButtonSize);
    }
    layout.close = QRect(QPoint(w - 21, 3), kCloseSize);
    const QRect left(QPoint(w - 150, row), kAnswerSize);
    const QRect right(QPoint(w - 75, row), kAnswerSize);
    switch (type) {
    case MB_OKCANCEL:
        layout.ok = left;
        layout.cancel = right;
        break;
    case MB_YESNO:
        layout.yes = left;
        layout.no = right;
        break;
    default:
        layout.ok = right;
        break;
    }
    // The text ends at h - 35, 6 pixels above the button row.
    layout.text = QRect(20, 40, w - 40, h - 75);
    return layout;
}
