#pragma once

#include "encoding/ComposedClipWriter.h"

#include <string>

class PageRenderProgress;
struct PageRenderOptions;
struct RenderPage;

// Renders one menu page into its clip: composes every frame, encodes it with the page's
// sound (or silence) in step, reports the page's progress after every frame, and deletes
// the page's frame folders at the end. A page that fails midway leaves its clip as far as
// it was written; a cancelled one leaves none.
class PageClipRenderer {
public:
    enum class Outcome { Written, Failed, Stopped };

    PageClipRenderer(const PageRenderOptions& options, PageRenderProgress& progress);

    Outcome render(RenderPage& page);
    // Why the last page failed, in words for the worker's failure line.
    const std::string& failureReason() const { return m_failureReason; }

private:
    Outcome renderFrames(RenderPage& page, ComposedClipWriter& writer, const TargetSettings& target);

    const PageRenderOptions& m_options;
    PageRenderProgress& m_progress;
    std::string m_failureReason;
};
