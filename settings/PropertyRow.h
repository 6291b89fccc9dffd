#pragma once

#include <QRect>
#include <QString>

class CHandCursorButton;
class CPropertyEdit;
class CSettingsComboBox;

// One row of a property list: a label cell and an editor of one kind. The list owns the
// row and, as their parent, the editor windows.
struct PropertyRow {
    enum class Kind {
        Edit = 1,
        Combo = 2,
        Check = 3,
    };

    // Labels and values are cut to this many characters.
    static constexpr int kMaxTextLength = 99;

    int index = 0;
    bool highlighted = false;
    bool disabled = false;
    QRect rect; // the label cell
    QString label;
    QString value; // the edit's first text
    Kind kind = Kind::Edit;
    CPropertyEdit* edit = nullptr;
    CSettingsComboBox* combo = nullptr;
    bool comboEditable = false;
    CHandCursorButton* check = nullptr;
    bool ticked = false; // the check cell's state when it is made
};
