#pragma once

#include "controls/CQvBitmapButton.h"

// The thumb of the skinned scroll bar: its picture (from its image list or a strip file), stretched to any
// height with crisp top and bottom rows. Every mouse move over it is signalled first.
class CSkinScrollThumb : public CQvBitmapButton {
    Q_OBJECT
public:
    explicit CSkinScrollThumb(QWidget* parent = nullptr);

signals:
    void UWM_THUMB_MOVED(CSkinScrollThumb* thumb);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};
