#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>

class QWidget;

// The file, font and colour dialogs of the title commands; tests answer in their place.
class TitleDialogChooser {
public:
    virtual ~TitleDialogChooser() = default;

    // The chosen files in the dialog's order, none when cancelled. filter: "label|patterns|..."
    virtual QStringList chooseOpenFiles(QWidget* parent, const std::string& filter, bool multiple) = 0;
    // Screen fonts without effects; none when cancelled.
    virtual std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) = 0;
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) = 0;
};

// The Qt dialogs.
std::unique_ptr<TitleDialogChooser> MakeQtTitleDialogChooser();
