/*
 * Answers the title commands' questions with Qt's own modal dialogs, turning each dialog's way of
 * reporting a cancel into an empty list or an empty optional.
 */
#include "mainprogram/dialogs/TitleDialogChooser.h"

#include "mainprogram/titles/FileDialogFilter.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>

namespace {

class QtTitleDialogChooser : public TitleDialogChooser {
public:
    QStringList chooseOpenFiles(QWidget* parent, const std::string& filter, bool multiple) override
    {
        // Callers write filters with bars between label and pattern, so they are converted to Qt's
        // form first.
        const QString qtFilter = QString::fromStdString(QtFileDialogFilter(filter));
        if (multiple)
            return QFileDialog::getOpenFileNames(parent, QString(), QString(), qtFilter);
        const QString path = QFileDialog::getOpenFileName(parent, QString(), QString(), qtFilter);
        // A cancel yields an empty path, which must not become a list holding one empty name.
        return path.isEmpty() ? QStringList() : QStringList{path};
    }

    std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) override
    {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, initial, parent, QString(), QFontDialog::ScalableFonts);
        // On cancel getFont still returns a font, so only the flag tells the cases apart.
        return ok ? std::optional<QFont>(font) : std::nullopt;
    }

    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override
    {
        const QColor color = QColorDialog::getColor(initial, parent);
        // Qt reports a cancel as an invalid colour.
        return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
    }
};

} // namespace

std::unique_ptr<TitleDialogChooser> MakeQtTitleDialogChooser()
{
    return std::make_unique<QtTitleDialogChooser>();
}
