/*
 * Shows how far a load has come by asking two callbacks from a timer on the GUI thread. Each tick
 * passes the counts to refresh(), which keeps the texts for paintEvent() and moves the bar, a
 * child widget that paints itself. The dialog ends accepted once the poll reports the end, or
 * rejected when the user leaves; both ways stop the timer first, so it asks the callbacks no more.
 */
#include "mainprogram/load/CLoadFileDlg.h"

#include "controls/CSkinProgressBar.h"
#include "controls/SkinDialog.h"
#include "controls/SkinGlobals.h"
#include "controls/helpers/ColorRef.h"
#include "platform/WideText.h"

#include <QFont>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kTimerMs = 100;

} // namespace

CLoadFileDlg::CLoadFileDlg(LoadDialogTexts texts, ReadProgress readProgress, PollLoad pollLoad,
                           const SkinResourceLibrary* library, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_texts(std::move(texts))
    , m_readProgress(std::move(readProgress))
    , m_pollLoad(std::move(pollLoad))
    , m_progressBar(new CSkinProgressBar(this))
    , m_timer(new QTimer(this))
{
    setModal(true);
    setFixedSize(460, 100);
    setWindowTitle(QString::fromStdString(m_texts.title));
    setCursor(Qt::WaitCursor);
    m_progressBar->setGeometry(10, 65, 440, 18);
    if (library)
        m_progressBar->SetBitmaps(library, 224, 226, 225);
    m_progressBar->SetPos(0);
    // The counts are read once here, so the first paint has texts to show; the callback must be
    // ready to run before the constructor is called. The load itself is first polled at the first
    // tick.
    refresh(m_readProgress());
    connect(m_timer, &QTimer::timeout, this, &CLoadFileDlg::onTimer);
    m_timer->start(kTimerMs);
}

double CLoadFileDlg::percent() const
{
    return m_progressBar->position();
}

void CLoadFileDlg::onTimer()
{
    // Read before the poll, so the tick that closes the dialog still refreshes it.
    refresh(m_readProgress());
    if (m_pollLoad()) {
        m_timer->stop();
        done(QDialog::Accepted);
    }
}

void CLoadFileDlg::refresh(const ProbeProgressBlock& progress)
{
    m_statusText = QString::fromStdString(LoadStatusText(m_texts, progress));
    m_pathText = QString::fromStdString(Utf8FromWide(ReadWideField(progress.lastLoadedPath)));
    m_progressBar->SetPos(LoadPercent(progress));
    // Only the band with the two text lines is repainted, not the caption or the frame.
    update(1, kSkinCaptionHeight + 1, width() - 2, 40);
}

// Escape and the dialog's close leave the load; its caller ends it then.
void CLoadFileDlg::reject()
{
    m_timer->stop();
    QDialog::reject();
}

// Enter does nothing.
void CLoadFileDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape with a modifier key held does not leave the load.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        reject();
    // Every key ends here and QDialog's own handler is not called; it would act on Enter.
    event->accept();
}

void CLoadFileDlg::mousePressEvent(QMouseEvent* event)
{
    DragSkinDialogByCaption(this, event, m_drag);
}

void CLoadFileDlg::mouseMoveEvent(QMouseEvent* event)
{
    m_drag.follow(*event);
}

void CLoadFileDlg::mouseReleaseEvent(QMouseEvent*)
{
    m_drag.release();
}

void CLoadFileDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintSkinDialogBackground(painter, *this);
    painter.setPen(QColorFromColorRef(g_skinTextColor));
    QFont font("Arial");
    font.setPixelSize(15);
    painter.setFont(font);
    painter.drawText(QRect(4, 1, width() - 4, 21), Qt::AlignVCenter | Qt::AlignLeft, windowTitle());
    painter.drawText(QPoint(1 + 123, 23 + 4 + painter.fontMetrics().ascent()), m_statusText);
    // Cut in the middle, so that a long path keeps its start and its file name.
    const QString path = painter.fontMetrics().elidedText(m_pathText, Qt::ElideMiddle, width() - 20);
    painter.drawText(QPoint(1 + 10, 23 + 23 + painter.fontMetrics().ascent()), path);
}
