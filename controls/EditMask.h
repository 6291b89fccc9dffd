#pragma once

#include <QString>

// The key that came before an edit of a masked field.
enum class MaskKey {
    Other,
    Delete,
    Backspace,
};

// A field's text after one edit, and where its caret goes.
struct MaskedEdit {
    QString text;
    int caret = 0;
};

// The mask of a masked time edit: "#" a position for a digit, "?" one for a letter, any
// other character a literal that is shown as it is and never changes. Editable positions
// that hold nothing show the placeholder.
class EditMask {
public:
    static constexpr QChar kPlaceholder = QLatin1Char('_');

    explicit EditMask(const QString& mask = QString());

    const QString& mask() const { return m_mask; }
    bool isEditable(int position) const;

    // The mask's literals with the characters at the editable positions, one after the
    // other while there are any, and the placeholder after them. Not tested against the mask.
    QString textOf(const QString& characters) const;
    // The characters of text at the editable positions, placeholders included.
    QString digitsOf(const QString& text) const;

    // The field's own text after the edit control turned oldText into newText and left
    // its caret at caret: a typed or pasted character overwrites the position before the
    // caret when the mask takes it; Backspace and Delete empty one position; literals
    // stay, and the caret skips them. A change that leaves the caret at 0 (select all,
    // cut) restores oldText.
    MaskedEdit rebuild(const QString& oldText, const QString& newText, int caret, MaskKey lastKey) const;

private:
    // The position reset to its literal or the placeholder.
    void resetPosition(QString& text, int position) const;
    bool accepts(int position, QChar character) const;

    QString m_mask;
};
