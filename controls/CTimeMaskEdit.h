#pragma once

#include "controls/EditMask.h"

#include <QLineEdit>

// A one-line edit that takes only what fits its mask, used with "##:##:##" for times in
// hours, minutes and seconds. The edit applies each key as usual; the field then rebuilds
// its text from its own copy, so characters overwrite the mask's positions instead of
// being inserted, literals never change and the caret skips them. Not Qt's input mask:
// its rules differ.
class CTimeMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CTimeMaskEdit(QWidget* parent = nullptr);

    // Shows the mask's literals with the placeholder at every editable position.
    void SetMask(const QString& mask);
    // Shows the characters at the editable positions in order, the placeholder after them.
    void SetText(const QString& characters);
    // The characters at the editable positions, placeholders included.
    QString GetDigits() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void onTextEdited(const QString& newText);
    void showEdit(const MaskedEdit& edit);

    EditMask m_mask;
    QString m_strText; // the text the field shows, as long as the mask
    MaskKey m_lastKey = MaskKey::Other;
};
