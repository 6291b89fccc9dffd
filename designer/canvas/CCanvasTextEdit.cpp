/*
 * Provides the in-place text box of the page canvas and reports its text as the lines actually
 * shown. Typed line breaks and pastes are announced by signal before the text changes, so a
 * directly connected receiver can enlarge the box first. Pastes from the menu and from the paste
 * key both go through OnPaste, which keeps that order.
 */
#include "designer/canvas/CCanvasTextEdit.h"

#include "designer/canvas/CanvasTexts.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

CCanvasTextEdit::CCanvasTextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("canvasTextEdit281"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDocumentMargin(0);
    // The text starts where the committed text will: the box's inset in from its left.
    setViewportMargins(kTextBoxInset, 0, 0, 0);
    // The left viewport margin lies outside the viewport, which paints Base; the widget fills that
    // strip with Window. Both are white so no differently coloured strip shows.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    m_actions = {m_menu->addAction(QStringLiteral("Cut         Ctrl+X")),
                 m_menu->addAction(QStringLiteral("Copy        Ctrl+C")),
                 m_menu->addAction(QStringLiteral("Paste       Ctrl+V"))};
    // Queued, so the slot runs later from the event loop and not inside the action's triggered
    // signal.
    connect(m_actions[0], &QAction::triggered, this, &QPlainTextEdit::cut, Qt::QueuedConnection);
    connect(m_actions[1], &QAction::triggered, this, &QPlainTextEdit::copy, Qt::QueuedConnection);
    connect(m_actions[2], &QAction::triggered, this, &CCanvasTextEdit::OnPaste, Qt::QueuedConnection);
}

int CCanvasTextEdit::GetLineHeight() const
{
    return fontMetrics().lineSpacing();
}

// Walks the laid-out blocks, so the result depends on the box's present width and font. WidestLine
// and LineCount repeat this walk on every call.
QStringList CCanvasTextEdit::ShownLines() const
{
    QStringList lines;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // Asking for its place lays a block out that was not shown yet.
        document()->documentLayout()->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        const int count = layout ? layout->lineCount() : 0;
        // A block without laid-out lines counts as one line with its whole text.
        if (count == 0) {
            lines << block.text();
            continue;
        }
        for (int i = 0; i < count; ++i) {
            const QTextLine line = layout->lineAt(i);
            QString text = block.text().mid(line.textStart(), line.textLength());
            // Only a wrapped line loses its trailing blanks; those at a paragraph's end stay.
            // "Play all scenes" broken after "all " gives "Play all" and "scenes".
            if (i + 1 < count) {
                while (text.endsWith(u' '))
                    text.chop(1);
            }
            lines << text;
        }
    }
    return lines;
}

int CCanvasTextEdit::WidestLine() const
{
    int widest = 0;
    for (const QString& line : ShownLines())
        widest = std::max(widest, fontMetrics().horizontalAdvance(line));
    return widest;
}

int CCanvasTextEdit::LineCount() const
{
    return static_cast<int>(ShownLines().size());
}

void CCanvasTextEdit::setTextColor(const QColor& color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Text, color);
    setPalette(colours);
}

// QMenu shows what follows the tab in its shortcut column. This is only text; the keys are handled
// elsewhere.
void CCanvasTextEdit::setMenuTexts(const QString& cut, const QString& copy, const QString& paste)
{
    const std::array<std::pair<QString, const char*>, 3> texts
        = {{{cut, "Ctrl+X"}, {copy, "Ctrl+C"}, {paste, "Ctrl+V"}}};
    for (std::size_t i = 0; i < texts.size(); ++i)
        m_actions[i]->setText(texts[i].first + QStringLiteral("    \t") + QString::fromLatin1(texts[i].second) + u' ');
}

void CCanvasTextEdit::UpdateEditMenu()
{
    const bool selected = textCursor().hasSelection();
    m_actions[0]->setEnabled(selected);
    m_actions[1]->setEnabled(selected);
    // The clipboard may have no data object, so the pointer is checked before it is asked for
    // text.
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    m_actions[2]->setEnabled(clipboard && clipboard->hasText());
}

void CCanvasTextEdit::OnPaste()
{
    const QString text = QGuiApplication::clipboard()->text();
    // Must come before paste(), so that the receiver knows the number of breaks while the box
    // still holds the old text.
    emit pasting(LineBreakCount(text));
    paste();
}

void CCanvasTextEdit::keyPressEvent(QKeyEvent* event)
{
    // Returns without the base class, which would otherwise paste a second time.
    if (event->matches(QKeySequence::Paste)) {
        OnPaste();
        return;
    }
    // Covers the main and the keypad key. The signal goes out before the base class inserts the
    // break.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit lineBreakTyped();
    QPlainTextEdit::keyPressEvent(event);
}

void CCanvasTextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The actions' states are brought up to date just before exec, which blocks until the menu
    // closes.
    UpdateEditMenu();
    m_menu->exec(event->globalPos());
}
