#pragma once

#include <QRect>
#include <QSize>

// Where the message dialog puts its parts, for its type (MB_OK, MB_OKCANCEL, MB_YESNO; any
// other type is MB_OK) and form. Rectangles of buttons the type does not show are empty.
struct MessageDlgLayout {
    QSize size;
    QRect close;
    QRect ok;
    QRect cancel;
    QRect yes;
    QRect no;
    QRect saveReport;
    QRect sendReport;
    QRect text;

    static MessageDlgLayout For(int type, bool reportForm);
};
