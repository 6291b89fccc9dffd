/*
 * Shows the menu page being designed and hosts the widgets that lie on it: the text box and the
 * title-properties button. The model holds the selection, tracker and band that the pointer, the
 * align tools and the painting all use. The page is composed into a pixmap that is kept until
 * RedrawPage marks it stale; frames and band are drawn over it at each paint. Open text has to be
 * committed before the selection ends, which EndEditing takes care of.
 */
#include "designer/canvas/CMenuPageCanvas.h"

#include "controls/CQvBitmapButton.h"
#include "controls/SkinPicturePlaces.h"
#include "controls/UiFonts.h"
#include "controls/helpers/QFontFromLogFont.h"
#include "designer/canvas/AlignTools.h"
#include "designer/canvas/CCanvasTextEdit.h"
#include "designer/canvas/CanvasDrops.h"
#include "designer/canvas/PageBitmaps.h"
#include "designer/canvas/PageComposition.h"
#include "designer/canvas/PageItems.h"
#include "designer/canvas/PageStructure.h"
#include "designer/lists/ThumbnailPayload.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuPage.h"
#include "menuproject/MenuText.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WholeFile.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QShortcut>
#include <QStyleHints>

namespace {

// Trackers draw their hatched frame this wide, just outside the item.
constexpr int kHatchWidth = 4;

// Appended directly to the host folder, so that string has to end with a separator.
constexpr char kTitlePropertiesStrip[] = "skin/menu_dlg/titleprop.bmp";

void PaintHatchedFrame(QPainter& painter, const PageRect& rect)
{
    const QRect inner = rect.toQRect();
    const QRect outer = inner.adjusted(-kHatchWidth, -kHatchWidth, kHatchWidth, kHatchWidth);
    // Top and bottom run the full outer width and take the corners; left and right span only the
    // inner height. The strips never overlap, which matters because the white is translucent and
    // would look denser where painted twice. For a 50 by 20 item the outer frame is 58 by 28.
    const QRect sides[] = {
        QRect(outer.left(), outer.top(), outer.width(), kHatchWidth),
        QRect(outer.left(), inner.bottom() + 1, outer.width(), kHatchWidth),
        QRect(outer.left(), inner.top(), kHatchWidth, inner.height()),
        QRect(inner.right() + 1, inner.top(), kHatchWidth, inner.height()),
    };
    for (const QRect& side : sides) {
        // The pale ground keeps the black hatching visible on dark pages.
        painter.fillRect(side, QColor(255, 255, 255, 200));
        painter.fillRect(side, QBrush(Qt::black, Qt::BDiagPattern));
    }
}

void PaintBand(QPainter& painter, const PageRect& rect)
{
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so both are
    // reduced to stay within the band. Black dots over a white line remain visible on any
    // background.
    const QRect band = rect.toQRect().adjusted(0, 0, -1, -1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(band);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(band);
}

// The title-properties button sits on a title button's corner.
constexpr int kTitlePropertiesWidth = 71;
constexpr int kTitlePropertiesHeight = 15;

} // namespace

// Builds the child widgets hidden and wires them up. The present double-click interval is stored
// in the initialiser list, before the body replaces it.
CMenuPageCanvas::CMenuPageCanvas(std::string hostFolder, const MenuTemplateState* templateState, QWidget* parent)
    : QWidget(parent)
    , m_model(std::move(hostFolder), templateState)
    , m_pointer(m_model)
    , m_savedDoubleClickIntervalMs(QGuiApplication::styleHints()->mouseDoubleClickInterval())
    , m_textEdit(new CCanvasTextEdit(this))
    , m_titleProperties(new CQvBitmapButton(this))
    , m_textStyle(DefaultTextStyle())
{
    setObjectName(QStringLiteral("m_pPageCanvas"));
    setFixedSize(kCanvasWidth, kCanvasHeight);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    // The composed page covers every pixel: nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // This setting belongs to the whole application, not to the canvas, so the destructor has to
    // put the old value back.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(kDoubleClickIntervalMs);
    m_model.setPageChangedHandler(
        [this](MenuPage* page, std::int32_t kind) { emit UWM_CANVAS_PAGE_CHANGED(page, kind); });

    m_textEdit->hide();
    m_textEdit->setFont(QFontFromLogFont(m_textStyle.font));
    m_textEdit->setTextColor(QColorFromColorRef(m_textStyle.color));
    connect(m_textEdit, &QPlainTextEdit::textChanged, this, &CMenuPageCanvas::followLines);
    // Both signals arrive before the text changes, so the box already has room for the new lines
    // when they appear.
    connect(m_textEdit, &CCanvasTextEdit::lineBreakTyped, this,
            [this] { placeBox(GrownBox(currentBox().rect, 1, m_textEdit->GetLineHeight())); });
    connect(m_textEdit, &CCanvasTextEdit::pasting, this,
            [this](int lineBreaks) { placeBox(GrownBox(currentBox().rect, lineBreaks, m_textEdit->GetLineHeight())); });

    m_titleProperties->setObjectName(QStringLiteral("titleProperties32809"));
    m_titleProperties->LoadBitmapFile(m_model.hostFolder() + kTitlePropertiesStrip,
                                      SkinFileBound(kTitlePropertiesStrip));
    SetUiFont(m_titleProperties, g_buttonFont);
    m_titleProperties->setGeometry(10, 10, kTitlePropertiesWidth, kTitlePropertiesHeight);
    m_titleProperties->hide();
    connect(m_titleProperties, &QAbstractButton::clicked, this, [this] { OnCommand(kTitlePropertiesCommand); });

    // Ctrl+A and Delete serve the page, not a text being typed.
    const std::pair<QKeySequence, int> keys[]
        = {{QKeySequence(Qt::CTRL | Qt::Key_A), kSelectAllCommand}, {QKeySequence(Qt::Key_Delete), kRemoveCommand}};
    for (const auto& [key, command] : keys) {
        // WidgetShortcut makes the key work only while the canvas itself has the focus, so the
        // text box keeps its own Ctrl+A and Delete. The check inside also covers a canvas that has
        // the focus while the box is open or a text is about to be added.
        auto* shortcut = new QShortcut(key, this, nullptr, nullptr, Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, command] {
            if (!editBoxVisible() && !m_addTextMode)
                OnCommand(command);
        });
    }
}

CMenuPageCanvas::~CMenuPageCanvas()
{
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(m_savedDoubleClickIntervalMs);
}

// Only marks the page stale; it is composed at the next paint, so several calls before that cost
// one composition. When just a frame or the band changes, update() alone is enough.
void CMenuPageCanvas::RedrawPage()
{
    m_pageComposed = false;
    update();
}

// The tools must come in the order of AlignTool, since UpdateAlignTools matches them by index. A
// later call replaces the tools, but the first non-null opacity display stays.
void CMenuPageCanvas::AttachAlignTools(std::vector<QWidget*> tools, QLineEdit* opacityDisplay)
{
    m_alignTools = std::move(tools);
    if (!m_opacityDisplay)
        m_opacityDisplay = opacityDisplay;
    UpdateAlignTools();
}

void CMenuPageCanvas::UpdateAlignTools()
{
    showTitleProperties();
    // Without a full set the indices would not match the state array, so no tool is touched. The
    // title-properties button has been updated by then.
    if (m_alignTools.size() != kAlignToolCount)
        return;
    // The leading :: is needed because the member of the same name hides the free function.
    const AlignToolState state = ::UpdateAlignTools(m_model);
    for (std::size_t tool = 0; tool < m_alignTools.size(); ++tool)
        m_alignTools[tool]->setEnabled(state.enabled[tool]);
    if (state.opacityText && m_opacityDisplay)
        m_opacityDisplay->setText(*state.opacityText);
}

// A text being edited comes first, so its open box is not taken for a new text. With no box, or an
// empty one, there is nothing to commit and the answer is true.
bool CMenuPageCanvas::CommitOpenText()
{
    if (m_model.editedText())
        return CommitTextEdit();
    if (editBoxVisible() && !m_textEdit->toPlainText().isEmpty())
        return CommitNewText();
    return true;
}

void CMenuPageCanvas::EndEditing()
{
    // Comes first because committing relies on the model's edited text and the open box, which
    // should still be as the user left them when the selection ends.
    CommitOpenText();
    m_model.endSelection();
    m_pointer.reset();
    showTitleProperties();
    UpdateAlignTools();
    RedrawPage();
}

// Does not commit a text still open in the box; a caller that wants it in the bitmaps runs
// CommitOpenText first.
int CMenuPageCanvas::SaveAllPageBitmaps()
{
    return PageBitmapWriter(m_model.project(), m_model.hostFolder()).SaveAllPageBitmaps();
}

void CMenuPageCanvas::paintEvent(QPaintEvent*)
{
    // Composes at most once per RedrawPage; other paints reuse the pixmap.
    if (!m_pageComposed) {
        m_page = QPixmap::fromImage(ComposeShownPage(m_model));
        m_pageComposed = true;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_page);
    // An empty rectangle means there is nothing to draw, here and for the entries and the band.
    // The band is painted last and so lies over the frames.
    if (!m_model.trackerRect().isEmpty())
        PaintHatchedFrame(painter, m_model.trackerRect());
    for (const auto& entry : m_model.selectionList().entries()) {
        if (!entry->frame.isEmpty())
            PaintHatchedFrame(painter, entry->frame);
    }
    if (!m_model.bandRect().isEmpty())
        PaintBand(painter, m_model.bandRect());
}

// Pointer
