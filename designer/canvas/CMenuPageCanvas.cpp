#include "designer/canvas/CMenuPageCanvas.h"

#include "designer/canvas/AlignTools.h"
#include "designer/canvas/PageBitmaps.h"
#include "designer/canvas/PageComposition.h"
#include "designer/canvas/PageItems.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QStyleHints>

namespace {

// Trackers draw their hatched frame this wide, just outside the item.
constexpr int kHatchWidth = 4;

void PaintHatchedFrame(QPainter& painter, const PageRect& rect)
{
    const QRect inner = rect.toQRect();
    const QRect outer = inner.adjusted(-kHatchWidth, -kHatchWidth, kHatchWidth, kHatchWidth);
    const QRect sides[] = {
        QRect(outer.left(), outer.top(), outer.width(), kHatchWidth),
        QRect(outer.left(), inner.bottom() + 1, outer.width(), kHatchWidth),
        QRect(outer.left(), inner.top(), kHatchWidth, inner.height()),
        QRect(inner.right() + 1, inner.top(), kHatchWidth, inner.height()),
    };
    for (const QRect& side : sides) {
        painter.fillRect(side, QColor(255, 255, 255, 200));
        painter.fillRect(side, QBrush(Qt::black, Qt::BDiagPattern));
    }
}

void PaintBand(QPainter& painter, const PageRect& rect)
{
    const QRect band = rect.toQRect().adjusted(0, 0, -1, -1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(band);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(band);
}

} // namespace

CMenuPageCanvas::CMenuPageCanvas(std::string hostFolder, const MenuTemplateState* templateState, QWidget* parent)
    : QWidget(parent)
    , m_model(std::move(hostFolder), templateState)
    , m_savedDoubleClickIntervalMs(QGuiApplication::styleHints()->mouseDoubleClickInterval())
{
    setObjectName(QStringLiteral("m_pPageCanvas"));
    setFixedSize(kCanvasWidth, kCanvasHeight);
    // The composed page covers every pixel: nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(kDoubleClickIntervalMs);
    m_model.setPageChangedHandler(
        [this](MenuPage* page, std::int32_t kind) { emit UWM_CANVAS_PAGE_CHANGED(page, kind); });
}

CMenuPageCanvas::~CMenuPageCanvas()
{
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(m_savedDoubleClickIntervalMs);
}

void CMenuPageCanvas::RedrawPage()
{
    m_pageComposed = false;
    update();
}

void CMenuPageCanvas::AttachAlignTools(std::vector<QWidget*> tools, QLineEdit* opacityDisplay)
{
    m_alignTools = std::move(tools);
    if (!m_opacityDisplay)
        m_opacityDisplay = opacityDisplay;
    UpdateAlignTools();
}

void CMenuPageCanvas::UpdateAlignTools()
{
    if (m_alignTools.size() != kAlignToolCount)
        return;
    const AlignToolState state = ::UpdateAlignTools(m_model);
    for (std::size_t tool = 0; tool < m_alignTools.size(); ++tool)
        m_alignTools[tool]->setEnabled(state.enabled[tool]);
    if (state.opacityText && m_opacityDisplay)
        m_opacityDisplay->setText(*state.opacityText);
}

void CMenuPageCanvas::EndEditing()
{
    m_model.endSelection();
    UpdateAlignTools();
    update();
}

int CMenuPageCanvas::SaveAllPageBitmaps()
{
    return PageBitmapWriter(m_model.project(), m_model.hostFolder()).SaveAllPageBitmaps();
}

void CMenuPageCanvas::paintEvent(QPaintEvent*)
{
    if (!m_pageComposed) {
        m_page = QPixmap::fromImage(ComposeShownPage(m_model));
        m_pageComposed = true;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_page);
    if (!m_model.trackerRect().isEmpty())
        PaintHatchedFrame(painter, m_model.trackerRect());
    for (const auto& entry : m_model.selectionList().entries()) {
        if (!entry->frame.isEmpty())
            PaintHatchedFrame(painter, entry->frame);
    }
    if (!m_model.bandRect().isEmpty())
        PaintBand(painter, m_model.bandRect());
}
