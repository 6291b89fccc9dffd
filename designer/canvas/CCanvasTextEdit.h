#pragma once

#include <QPlainTextEdit>
#include <QStringList>

#include <array>

class QAction;
class QMenu;

// The box in which the canvas's texts are typed in place: frameless, no scroll bars, white
// behind the text, which shows where the page will have it and wraps at the page's right
// edge. Its own menu and keys cut, copy and paste; a paste first makes room for its lines.
class CCanvasTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CCanvasTextEdit(QWidget* parent = nullptr);

    // The height of one line in the box's font.
    int GetLineHeight() const;
    // The lines as the box shows them: a wrapped line ends at its break, without the
    // blanks there.
    QStringList ShownLines() const;
    // The widest shown line in the box's font.
    int WidestLine() const;
    // The number of shown lines.
    int LineCount() const;
    // The colour of the text typed.
    void setTextColor(const QColor& color);
    // The texts of Cut, Copy and Paste.
    void setMenuTexts(const QString& cut, const QString& copy, const QString& paste);
    // Cut, Copy and Paste enabled as the selection and the clipboard allow.
    void UpdateEditMenu();
    QMenu* editMenu() const { return m_menu; }
    // Makes room for the clipboard's lines, then pastes.
    void OnPaste();

signals:
    // Before a line break is typed: the canvas grows the box by a line.
    void lineBreakTyped();
    // Before a paste of text with this many line breaks.
    void pasting(int lineBreaks);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QMenu* m_menu;
    std::array<QAction*, 3> m_actions{}; // cut, copy, paste
};
