#pragma once

#include "common/PageRenderBlock.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

class CanvasModel;
class PageRenderJob;
struct MenuTemplateState;

// What a preview renders: the block's orders for the page the canvas shows, and the clip
// the renderer writes for it.
struct PreviewTarget {
    PageRenderBlock orders{};
    std::string clipPath;
};

// The target of the canvas's current page; nullopt in title or chapter mode without a
// page, or for a chapter page whose title button or title page is not known.
std::optional<PreviewTarget> PreviewTargetOf(const CanvasModel& model);

// The progress bar's text and position for a percent the renderer wrote: "%3.2f%%" below
// 99.99, "99.99%" above it or for a value that does not compare.
std::string PreviewProgressText(double percent);
double PreviewProgressPosition(double percent);

// The files a preview writes over: menutmp.xml and the page bitmaps. Each is kept as it
// was before the first preview overwrote it, so that an editor ending with Cancel puts
// the saved work back.
class PreviewSavedWork {
public:
    explicit PreviewSavedWork(std::string backupFolder);
    ~PreviewSavedWork();
    PreviewSavedWork(const PreviewSavedWork&) = delete;
    PreviewSavedWork& operator=(const PreviewSavedWork&) = delete;

    // Before the file is overwritten: keeps its first state (or that it did not exist).
    void keep(const std::string& path);
    // Puts every kept file back as it was; false when one could not be.
    bool restore();

private:
    std::string m_backupFolder;
    std::map<std::string, std::optional<std::string>> m_kept; // path -> its copy, or none
};

// Writes what the renderer reads for the current page: the project to menutmp.xml and
// the page bitmap, keeping their saved state first. False when either cannot be written.
bool WritePreviewInputs(CanvasModel& model, const MenuTemplateState& templateState, PreviewSavedWork& savedWork);

// One preview render with QvPageRender, watched from a timer: known by its process, and
// stopped through its block's cancel, then by signals after a short grace. A render
// counts only when it wrote its clip anew.
class PagePreviewRender : public QObject {
    Q_OBJECT
public:
    // How long a stopped worker may take before it is made to end, and how long a closing
    // editor waits for it.
    static constexpr std::chrono::milliseconds kStopGrace{400};
    static constexpr std::chrono::milliseconds kCloseWait{3000};
    // Names of this many seconds are tried before a block name in use fails the start.
    static constexpr int kNamesTried = 60;

    explicit PagePreviewRender(std::string hostFolder, QObject* parent = nullptr);
    ~PagePreviewRender() override;

    // Ends a render still running (waiting for its worker, boundedly), then creates the
    // block and starts the worker. False, with rendered() never coming, when it cannot start.
    bool start(const PreviewTarget& target, std::string& whyNot);
    // Asks the worker to end; ended() comes once it has.
    void stop();
    bool rendering() const { return m_job != nullptr; }
    // Stops a running render and waits for its worker at most kCloseWait.
    void finish();

signals:
    void progress(const QString& text, double position);
    // The clip was written anew.
    void rendered(const QString& clipPath);
    // The render ended without a clip to play: stopped (no message), or why not.
    void ended(const QString& message);

private:
    void poll();

    std::string m_hostFolder;
    std::unique_ptr<PageRenderJob> m_job;
    PreviewTarget m_target;
    std::optional<std::filesystem::file_time_type> m_clipBefore;
    bool m_stopped = false;
    QTimer m_timer;
};
