/*
 * Turns the canvas's current page into render orders, writes the files the renderer reads, and
 * runs one render at a time while a Qt timer watches it. PreviewTargetOf names the page and its
 * clip, and WritePreviewInputs saves the project and page bitmap after PreviewSavedWork has kept
 * their earlier state. PagePreviewRender::start launches a job but writes no inputs itself, so
 * these must be on disk before it is called. From then on poll() reports progress and decides at
 * the end whether the clip is new.
 */
#include "designer/media/PagePreviewRender.h"

#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageBitmaps.h"
#include "jobs/PageRenderJob.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProjectWriter.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "platform/MakeTimeStamp.h"
#include "platform/WideText.h"

#include <cmath>
#include <cstdio>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string FieldPath(const char16_t (&field)[kMenuPathUnits])
{
    return Utf8FromWide(ReadWideField(field));
}

// A missing or unreadable file gives nullopt instead of an exception, so poll() can tell "no clip
// before" from "clip not touched".
std::optional<fs::file_time_type> WriteTime(const std::string& path)
{
    std::error_code error;
    const auto time = fs::last_write_time(path, error);
    return error ? std::nullopt : std::optional(time);
}

} // namespace

std::optional<PreviewTarget> PreviewTargetOf(const CanvasModel& model)
{
    PreviewTarget target;
    const MenuProject& project = model.project();
    if (model.pageMode() == kGuidePageKind) {
        if (!project.guide)
            return std::nullopt;
        target.orders.mode = PageRenderGuidePage;
        target.clipPath = FieldPath(project.guide->outputmedia);
    } else if (model.pageMode() == kTitlePageKind) {
        const TitlePage* page = model.currentTitlePage();
        if (!page)
            return std::nullopt;
        target.orders.mode = PageRenderTitlePage;
        target.orders.titleIndex = page->pageindex;
        target.orders.itemCount = static_cast<int32_t>(page->buttons.size());
        target.clipPath = FieldPath(page->outputmedia);
    } else if (model.pageMode() == kChapterPageKind) {
        // A chapter page is ordered through its owners: the button it belongs to, then the title
        // page holding that button. A gap anywhere in that chain ends in the one null check below.
        const ChapterPage* page = model.currentChapterPage();
        const MenuButton* owner = page ? page->ownerbutton : nullptr;
        const auto* titlePage = owner ? static_cast<const TitlePage*>(owner->ownerpage) : nullptr;
        if (!titlePage)
            return std::nullopt;
        target.orders.mode = PageRenderChapterPage;
        target.orders.titleIndex = titlePage->pageindex;
        target.orders.chapterOwnerIndex = owner->index;
        target.orders.chapterPageIndex = page->pageindex;
        target.orders.itemCount = static_cast<int32_t>(page->buttons.size());
        target.clipPath = FieldPath(page->outputmedia);
    } else {
        return std::nullopt;
    }
    return target;
}

std::string PreviewProgressText(double percent)
{
    // The negated comparison also catches NaN, which would otherwise be printed as text. 42.5
    // becomes "42.50%", while 99.99 and above stay at "99.99%", since poll() shows 100.00% only
    // once the clip proves to be new.
    if (!(percent < 99.99))
        return "99.99%";
    char text[32];
    std::snprintf(text, sizeof text, "%3.2f%%", percent);
    return text;
}

double PreviewProgressPosition(double percent)
{
    // NaN fails the comparison and lands on 99.99, in step with the text above.
    return percent < 99.99 ? percent : 99.99;
}

PreviewSavedWork::PreviewSavedWork(std::string backupFolder)
    : m_backupFolder(std::move(backupFolder))
{
}

// Deletes the copies without putting anything back, so a cancelling editor has to call restore()
// before this object goes.
PreviewSavedWork::~PreviewSavedWork()
{
    std::error_code error;
    for (const auto& [path, copy] : m_kept) {
        if (copy)
            fs::remove(*copy, error);
    }
}

void PreviewSavedWork::keep(const std::string& path)
{
    // The first state wins: a second preview would otherwise keep the first preview's output as if
    // it were the saved work.
    if (m_kept.count(path))
        return;
    std::error_code error;
    if (!fs::exists(path, error)) {
        // An empty entry records that there was no such file, which makes restore() delete what
        // the preview created.
        m_kept[path] = std::nullopt;
        return;
    }
    fs::create_directories(m_backupFolder, error);
    // The count keeps files of the same name from different folders apart. The folder is joined as
    // plain text, so it must end in a separator.
    const std::string copy
        = m_backupFolder + "preview-kept-" + std::to_string(m_kept.size()) + "-" + fs::path(path).filename().string();
    if (fs::copy_file(path, copy, fs::copy_options::overwrite_existing, error))
        m_kept[path] = copy;
}

bool PreviewSavedWork::restore()
{
    bool restored = true;
    std::error_code error;
    // The copy stands left of the && so that one failure does not keep the remaining files from
    // being copied back.
    for (const auto& [path, copy] : m_kept) {
        if (!copy)
            fs::remove(path, error);
        else
            restored = fs::copy_file(*copy, path, fs::copy_options::overwrite_existing, error) && restored;
    }
    return restored;
}

bool WritePreviewInputs(CanvasModel& model, const MenuTemplateState& templateState, PreviewSavedWork& savedWork)
{
    const std::string project = MenuRenderProjectPath(model.hostFolder());
    savedWork.keep(project);
    if (!SaveMenuProject(&model.project(), project, templateState))
        return false;
    PageBitmapWriter bitmaps(model.project(), model.hostFolder());
    // Works for the three page types: the caller passes the page and the matching save method of
    // the bitmap writer. The old bitmap has to be kept before that method runs.
    const auto keepAndWrite = [&savedWork, &bitmaps](auto* page, auto save) {
        // The project file has been overwritten by now, so even a false result from here on leaves
        // something for restore() to undo.
        if (!page)
            return false;
        const std::string bitmap = FieldPath(page->outputbackground);
        if (!bitmap.empty())
            savedWork.keep(bitmap);
        return (bitmaps.*save)(page) != 0;
    };
    switch (model.pageMode()) {
    case kGuidePageKind:
        return keepAndWrite(model.project().guide.get(), &PageBitmapWriter::SaveGuidePageBitmap);
    case kTitlePageKind:
        return keepAndWrite(model.currentTitlePage(), &PageBitmapWriter::SaveTitlePageBitmap);
    case kChapterPageKind:
        return keepAndWrite(model.currentChapterPage(), &PageBitmapWriter::SaveChapterPageBitmap);
    default:
        return false;
    }
}

PagePreviewRender::PagePreviewRender(std::string hostFolder, QObject* parent)
    : QObject(parent)
    , m_hostFolder(std::move(hostFolder))
{
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &PagePreviewRender::poll);
}

PagePreviewRender::~PagePreviewRender()
{
    finish();
}

bool PagePreviewRender::start(const PreviewTarget& target, std::string& whyNot)
{
    // The old worker is gone before the new block is made.
    finish();
    // Set only after finish(), so the fields describing a render never change while its job still
    // exists.
    m_target = target;
    // Must be read before the worker starts, because poll() compares the clip's later time with
    // this one.
    m_clipBefore = WriteTime(target.clipPath);
    m_stopped = false;
    // The renderer writes into the clip's folder but never makes it.
    std::error_code error;
    fs::create_directories(fs::path(target.clipPath).parent_path(), error);
    // The name holds the second: an editor that started its preview in the same second (of
    // another program, or of this one) has it, and a later second's name is taken instead.
    const std::time_t now = std::time(nullptr);
    // Tries the names of now, now + 1 and so on up to now + 59. Only a block name in use leads to
    // another round; any other failure ends the start at once.
    for (int later = 0; !m_job; ++later) {
        auto job = std::make_unique<PageRenderJob>(m_hostFolder, PreviewPageRenderBlockName(MakeTimeStamp(now + later)),
                                                   target.orders);
        WorkerTimings timings;
        timings.stopGrace = kStopGrace;
        job->setTimings(timings);
        // The job is stored only once it runs, so rendering() stays false after a failed start.
        if (job->start()) {
            m_job = std::move(job);
        } else if (!job->blockInUse() || later + 1 == kNamesTried) {
            whyNot = job->failureReason();
            return false;
        }
    }
    m_timer.start();
    return true;
}

void PagePreviewRender::stop()
{
    if (!m_job || m_stopped)
        return;
    // Tells poll() to end with an empty message, and makes a second stop() do nothing.
    m_stopped = true;
    m_job->stop(StopWay::Field);
    // Polls faster from here, so that ended() follows soon after the worker has gone.
    m_timer.setInterval(50);
}

void PagePreviewRender::finish()
{
    if (!m_job)
        return;
    // poll() uses m_job without a check, so the timer must not run once the job is released.
    m_timer.stop();
    m_job->stop(StopWay::Field);
    // Blocks the calling thread, looking every 20 ms for up to three seconds. No signal is emitted
    // on this path.
    const auto deadline = std::chrono::steady_clock::now() + kCloseWait;
    while (!m_job->poll() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // A worker still there goes with its job: closing the block, then signals.
    m_job.reset();
    // An earlier stop() may have left the interval at 50 ms.
    m_timer.setInterval(500);
}

void PagePreviewRender::poll()
{
    if (!m_job->poll()) {
        const double percent = m_job->state().percent;
        emit progress(QString::fromStdString(PreviewProgressText(percent)), PreviewProgressPosition(percent));
        return;
    }
    m_timer.stop();
    m_timer.setInterval(500);
    // The outcome and the reason are taken out first, since the job is released before any closing
    // signal. A slot therefore sees rendering() as false and may start the next render.
    const WorkerOutcome outcome = m_job->outcome();
    // A renderer that could not make the page says why in its failure reason.
    const std::string lastError = m_job->failureReason();
    m_job.reset();
    if (m_stopped) {
        emit ended(QString());
        return;
    }
    const std::optional<fs::file_time_type> clip = WriteTime(m_target.clipPath);
    // Done alone is not enough: a clip left from an earlier render with an unchanged write time
    // counts as not rendered. A clip that did not exist before needs no comparison.
    if (outcome == WorkerOutcome::Done && clip && (!m_clipBefore || *clip != *m_clipBefore)) {
        emit progress(QStringLiteral("100.00%"), 100.0);
        emit rendered(QString::fromStdString(m_target.clipPath));
    } else {
        QString message = QStringLiteral("The page was not rendered.");
        if (!lastError.empty())
            message += QLatin1Char(' ') + QString::fromStdString(lastError);
        emit ended(message);
    }
}
