#pragma once

#include "controls/CQvBitmapButton.h"
#include "controls/helpers/CBitmapFile.h"

#include <string>
#include <vector>

class QPainter;

// A radio button drawn from two four-state strips (checked, unchecked) at its left, with
// its caption beside them over a background picture. Clicking an unchecked one checks it,
// unchecks the checked members of its group and signals the selection; clicking a checked
// one does nothing.
class CSkinRadioButton : public CQvBitmapButton {
    Q_OBJECT
public:
    explicit CSkinRadioButton(QWidget* parent = nullptr);

    // False, with both strips dropped, when either file does not load or is far larger than
    // an indicator's picture. Each file is decoded once for all the indicators that show it.
    bool SetStateBitmaps(const std::string& checkedPath, const std::string& uncheckedPath);
    bool SetBackgroundBitmap(const std::string& path);
    void SetCheck(int state);
    int GetCheck() const { return m_state; }

    // Every member holds the other members; the owner links them both ways.
    void SetGroup(std::vector<CSkinRadioButton*> peers);
    void AddToGroup(CSkinRadioButton* peer);

signals:
    void UWM_RADIO_SELECTED(CSkinRadioButton* button);

protected:
    void paintEvent(QPaintEvent* event) override;
    // What a click does; the check button toggles instead.
    virtual void handleClick();
    // The plain indicator's shape, when the state pictures are missing: a check button's is square.
    virtual bool isRound() const { return true; }

    const CBitmapFile& currentStrip() const { return m_state > 0 ? m_checkedStrip : m_uncheckedStrip; }

    int m_state = 0;

private:
    void paintPlainIndicator(QPainter& painter) const;

    QSize m_stateSize;
    CBitmapFile m_checkedStrip;
    CBitmapFile m_uncheckedStrip;
    CBitmapFile m_background;
    std::vector<CSkinRadioButton*> m_group;
};
