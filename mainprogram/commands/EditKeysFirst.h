#pragma once

#include <QObject>

// Gives a text edit the editing keys that are also the window's shortcuts (Delete, Ctrl+A,
// and Ctrl with an arrow): typed into an edit they edit its text and never remove or move
// a title.
class EditKeysFirst : public QObject {
public:
    using QObject::QObject;

    void watch(QObject* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
