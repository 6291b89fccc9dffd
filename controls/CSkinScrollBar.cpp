/*
 * Turns button presses, thumb drags, wheel turns and Page keys into steps or a new top row of the
 * attached list, then places the thumb again from the list's scroll information. The child buttons
 * report through signals that start and stop timers kept by id, and each tick lets
 * ActOnScrollTimer decide whether to step, stop or start another timer. Dragging relies on
 * m_cursor, which the event filter records before the thumb handles the same mouse event. Until
 * SetListBox has given it a list, the bar scrolls nothing and UpdateThumb leaves the thumb alone.
 */
#include "controls/CSkinScrollBar.h"

#include "controls/CQvBitmapButton.h"
#include "controls/CSkinScrollThumb.h"
#include "controls/ScrollRepeat.h"
#include "controls/SkinPicturePlaces.h"
#include "controls/helpers/CBitmapFile.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWheelEvent>

CSkinScrollBar::CSkinScrollBar(QWidget* parent)
    : QWidget(parent)
    , m_upButton(new CQvBitmapButton(this))
    , m_downButton(new CQvBitmapButton(this))
    , m_thumb(new CSkinScrollThumb(this))
{
    m_upButton->setObjectName(QStringLiteral("upButton"));
    m_downButton->setObjectName(QStringLiteral("downButton"));
    m_thumb->setObjectName(QStringLiteral("thumb"));
    // The cast gives the braced list a single element type, which the loop needs to deduce it. The
    // buttons refuse focus so that clicking one does not take the Page keys away from the bar.
    for (CQvBitmapButton* button : {m_upButton, m_downButton, static_cast<CQvBitmapButton*>(m_thumb)}) {
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &CQvBitmapButton::UWM_BUTTON_PRESSED, this, &CSkinScrollBar::onButtonPressed);
    }
    connect(m_thumb, &CSkinScrollThumb::UWM_THUMB_MOVED, this, &CSkinScrollBar::onThumbMoved);
    // The thumb's mouse events tell where the cursor is while it is dragged.
    m_thumb->installEventFilter(this);
    // The lambda copies the id, so each timer keeps its own after the loop has moved on.
    for (const ScrollRepeatTimer& repeat : kScrollRepeatTimers) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("timer%1").arg(repeat.id));
        timer->setInterval(repeat.periodMs);
        connect(timer, &QTimer::timeout, this, [this, id = repeat.id] { onTimer(id); });
        m_timers[repeat.id] = timer;
    }
    setFocusPolicy(Qt::ClickFocus);
}

// Only stores the pointer: the bar does not own the list, and the thumb keeps its place until the
// next UpdateThumb. A null list detaches the bar.
void CSkinScrollBar::SetListBox(ScrollableList* list)
{
    m_list = list;
}

// Everything old is cleared first, so a failure never leaves pictures of two skins mixed. A null
// library counts as a missing track.
bool CSkinScrollBar::SetImages(const SkinResourceLibrary* library, int upId, int thumbId, int downId, int trackId)
{
    m_upButton->ClearImages();
    m_thumb->ClearImages();
    m_downButton->ClearImages();
    m_trackBrush = QBrush();
    update();
    const QImage track = library ? library->bitmap(trackId) : QImage();
    if (track.isNull())
        return false;
    m_trackBrush = QBrush(QPixmap::fromImage(track));
    // The && stops at the first failure: if the thumb's picture is missing, the down button gets
    // none, while the track and the up arrow keep theirs.
    return m_upButton->AddBitmapImage(library, upId) && m_thumb->AddBitmapImage(library, thumbId)
        && m_downButton->AddBitmapImage(library, downId);
}

bool CSkinScrollBar::SetImageFiles(const std::string& upPath, const std::string& thumbPath, const std::string& downPath,
                                   const std::string& trackPath)
{
    m_upButton->ClearImages();
    m_thumb->ClearImages();
    m_downButton->ClearImages();
    m_trackBrush = QBrush();
    update();
    CBitmapFile track;
    if (!track.LoadBitmapFile(trackPath, SkinFileBound(trackPath)))
        return false;
    m_trackBrush = QBrush(QPixmap::fromImage(track.image()));
    const std::pair<CQvBitmapButton*, const std::string*> pictures[]
        = {{m_upButton, &upPath}, {m_thumb, &thumbPath}, {m_downButton, &downPath}};
    for (const auto& [button, path] : pictures) {
        // A strip file that does not load leaves its button without a state size.
        button->LoadBitmapFile(*path, SkinFileBound(*path));
        if (button->stateSize().isEmpty())
            return false;
    }
    return true;
}

void CSkinScrollBar::UpdateThumb()
{
    if (!m_list)
        return;
    // The place is computed from the bar's current height, so it has to be asked for again after a
    // resize as well as after a change of the list.
    const ScrollThumbGeometry::Place thumb = geometry().place(m_list->scrollInfo(), m_list->topIndex());
    m_thumbTop = thumb.top;
    m_thumbHeight = thumb.height;
    m_thumb->setGeometry(0, m_thumbTop, width(), m_thumbHeight);
}

void CSkinScrollBar::step(ListScroll step)
{
    if (m_list)
        m_list->scroll(step);
}

// The id must come from kScrollRepeatTimers, because at() throws for an unknown one. Starting a
// timer that already runs begins its interval anew.
void CSkinScrollBar::startRepeat(int id)
{
    m_timers.at(id)->start();
}

void CSkinScrollBar::stopRepeats(std::initializer_list<int> ids)
{
    for (const int id : ids)
        m_timers.at(id)->stop();
}

void CSkinScrollBar::onTimer(int id)
{
    if (!m_list) {
        stopRepeats({id});
        return;
    }
    // The action is chosen from the list's state before this tick's step. Stopping comes before
    // starting, so an action can replace this timer with another; a startId of 0 starts none.
    const ScrollTimerAction action = ActOnScrollTimer(id, m_list->scrollInfo());
    if (action.step) {
        step(*action.step);
        UpdateThumb();
    }
    if (action.stop)
        stopRepeats({id});
    if (action.startId)
        startRepeat(action.startId);
}

// A press only starts a timer, so the first step comes when its interval has passed. The release
// stops two ids, as a tick may have started the second in place of the first.
void CSkinScrollBar::onButtonPressed(CQvBitmapButton* button, int released)
{
    if (button == m_upButton) {
        if (released)
            stopRepeats({1, 10});
        else
            startRepeat(1);
    } else if (button == m_downButton) {
        if (released)
            stopRepeats({2, 20});
        else
            startRepeat(2);
    } else if (button == m_thumb) {
        // On release the thumb leaves the dragged pixel position for the one that belongs to the
        // list's top row.
        if (released)
            UpdateThumb();
        m_dragging = !released;
        // The filter has already stored this press's position in m_cursor, so the first drag step
        // measures from the pressed point.
        m_lastMouse = m_cursor;
    }
}

void CSkinScrollBar::onThumbMoved()
{
    // Done before the drag test, so a mere move over the thumb ends these two repeats too.
    stopRepeats({30, 40});
    if (!m_dragging)
        return;
    const ScrollThumbGeometry thumbGeometry = geometry();
    // The thumb moves by the cursor's travel since the last step: with the thumb at 40 and the
    // cursor going from 100 to 107, draggedTop receives 40 and 7.
    const int top = thumbGeometry.draggedTop(m_thumb->y(), m_cursor.y() - m_lastMouse.y(), m_thumbHeight);
    m_thumb->setGeometry(0, top, width(), m_thumbHeight);
    m_lastMouse = m_cursor;
    m_thumbTop = top;
    if (!m_list)
        return;
    // The list is told only when the row differs, so small moves within one row do not set it
    // again. An empty result leaves the list as it is.
    const std::optional<int> topIndex = thumbGeometry.topIndexAt(m_thumbTop, m_thumbHeight, m_list->scrollInfo());
    if (topIndex && *topIndex != m_list->topIndex())
        m_list->setTopIndex(*topIndex);
}

bool CSkinScrollBar::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Positions are mapped to the bar, because the thumb moves under the cursor during a drag and
    // its own coordinates would shift with it. The event is not consumed and goes on to the thumb.
    if (watched == m_thumb
        && (type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease))
        m_cursor = m_thumb->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint());
    return QWidget::eventFilter(watched, event);
}

void CSkinScrollBar::paintEvent(QPaintEvent*)
{
    if (m_trackBrush.style() == Qt::NoBrush)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), m_trackBrush);
}

void CSkinScrollBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_upButton->setGeometry(0, 0, width(), m_arrowHeight);
    m_downButton->setGeometry(0, height() - m_arrowHeight, width(), m_arrowHeight);
    // Sets the thumb's width even when there is no list, in which case UpdateThumb returns without
    // placing it.
    m_thumb->setGeometry(0, m_thumbTop, width(), m_thumbHeight);
    UpdateThumb();
}

void CSkinScrollBar::mousePressEvent(QMouseEvent* event)
{
    // Accepted, so the bar keeps the mouse until the release.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    stopRepeats({30, 40});
    // The press is judged by its height against the arrows and the thumb's top; 0 means that no
    // repeat starts.
    const int timer = TrackPressTimer(event->position().toPoint().y(), height(), m_arrowHeight, m_thumb->y());
    if (timer)
        startRepeat(timer);
}

void CSkinScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    // The bar has the mouse from the press on, so a release outside it ends the repetition too.
    if (event->button() == Qt::LeftButton) {
        stopRepeats({3, 4, 30, 40});
        UpdateThumb();
    }
    event->accept();
}

void CSkinScrollBar::wheelEvent(QWheelEvent* event)
{
    // One event is one line, however large its delta: 120 and 240 both step up once.
    step(event->angleDelta().y() > 0 ? ListScroll::LineUp : ListScroll::LineDown);
    UpdateThumb();
    event->accept();
}

void CSkinScrollBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        step(event->key() == Qt::Key_PageUp ? ListScroll::PageUp : ListScroll::PageDown);
        UpdateThumb();
        return;
    }
    QWidget::keyPressEvent(event);
}
