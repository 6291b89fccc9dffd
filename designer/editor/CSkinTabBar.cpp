/*
 * Lays tabs out left to right from their bitmaps, draws them, and turns mouse positions into tab
 * hits. A tab holds either both of its pictures or neither, and painting and hit testing skip one
 * that has none. Two numbers name a tab: its position in m_tabs, which hitRect, tabAt and the
 * caption methods use, and the index given to AddTab, which the selection and the signal use. They
 * agree as long as tabs are added in order from 0.
 */
#include "designer/editor/CSkinTabBar.h"

#include "controls/SkinPicturePlaces.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kUnselectedDrop = 10;

} // namespace

CSkinTabBar::CSkinTabBar(QWidget* parent)
    : QWidget(parent)
{
    // Without tracking, move events arrive only while a button is held, and the cursor would not
    // change on a plain hover.
    setMouseTracking(true);
}

bool CSkinTabBar::AddTab(int index, const std::string& normalFile, const std::string& selectedFile)
{
    Tab tab;
    tab.index = index;
    auto normal = std::make_unique<CBitmapFile>();
    auto selected = std::make_unique<CBitmapFile>();
    const bool loaded = normal->LoadBitmapFile(normalFile, SkinFileBound(normalFile))
        && selected->LoadBitmapFile(selectedFile, SkinFileBound(selectedFile));
    const QSize size = loaded ? selected->image().size() : QSize();
    // The first tab sets the top and height that later tabs copy. QRect::right() is the last pixel
    // inside, so after a tab 100 wide at x 0 (right is 99) the next starts at 100.
    if (m_tabs.empty())
        tab.rect = QRect(0, 1, size.width(), size.height());
    else
        tab.rect = QRect(m_tabs.back().rect.right() + 1, m_tabs.back().rect.top(), size.width(),
                         m_tabs.back().rect.height());
    // Pictures are kept only when both loaded, so testing normalBitmap is enough before using
    // either.
    if (loaded) {
        tab.normalBitmap = std::move(normal);
        tab.selectedBitmap = std::move(selected);
    }
    m_tabs.push_back(std::move(tab));
    update();
    return loaded;
}

bool CSkinTabBar::SetBackground(const std::string& file)
{
    m_hasBackground = m_background.LoadBitmapFile(file, SkinFileBound(file));
    update();
    return m_hasBackground;
}

void CSkinTabBar::SetCurSel(int index)
{
    for (Tab& tab : m_tabs)
        tab.selected = tab.index == index;
    update();
}

int CSkinTabBar::GetCurSel() const
{
    for (const Tab& tab : m_tabs)
        if (tab.selected)
            return tab.index;
    return -1;
}

void CSkinTabBar::SetTabText(int index, const QString& text)
{
    if (index < 0 || index >= static_cast<int>(m_tabs.size()))
        return;
    m_tabs[index].caption = text.left(kMaxCaptionLength);
    update();
}

QString CSkinTabBar::tabText(int index) const
{
    return index >= 0 && index < static_cast<int>(m_tabs.size()) ? m_tabs[index].caption : QString();
}

QRect CSkinTabBar::hitRect(int index) const
{
    const Tab& tab = m_tabs.at(index);
    // Only the top edge moves: a tab covering y 1 to 40 is hit from y 11 down while unselected.
    return tab.selected ? tab.rect : tab.rect.adjusted(0, kUnselectedDrop, 0, 0);
}

int CSkinTabBar::tabAt(const QPoint& point) const
{
    for (std::size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].normalBitmap && hitRect(static_cast<int>(i)).contains(point))
            return static_cast<int>(i);
    return -1;
}

void CSkinTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_hasBackground) {
        const QImage& image = m_background.image();
        painter.drawImage(QRect(0, 0, width(), 2), image, QRect(0, 0, image.width(), 2));
    }
    if (m_captionFont)
        painter.setFont(*m_captionFont);
    for (const Tab& tab : m_tabs) {
        if (!tab.normalBitmap)
            continue;
        const QImage& image = (tab.selected ? tab.selectedBitmap : tab.normalBitmap)->image();
        painter.drawImage(tab.rect, image, QRect(QPoint(0, 0), tab.rect.size()));
        painter.drawText(tab.rect, Qt::AlignCenter | Qt::TextSingleLine, tab.caption);
    }
}

void CSkinTabBar::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(tabAt(event->position().toPoint()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void CSkinTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    const int hit = event->button() == Qt::LeftButton ? tabAt(event->position().toPoint()) : -1;
    if (hit >= 0 && m_tabs[hit].index != GetCurSel()) {
        // The selection changes before the signal, so a handler that calls GetCurSel already gets
        // the new tab.
        SetCurSel(m_tabs[hit].index);
        emit UWM_PAGE_TAB_SELECTED(this, m_tabs[hit].index);
    }
    QWidget::mouseReleaseEvent(event);
}
