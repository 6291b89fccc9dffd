#pragma once

#include <QLineEdit>

// The edit of a property list row: a white field without frame, its text black, or grey
// while disabled. It shows the arrow cursor until it has the keyboard focus.
class CPropertyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CPropertyEdit(QWidget* parent);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
