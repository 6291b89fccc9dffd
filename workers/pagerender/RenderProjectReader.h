#pragma once

#include "PageRenderBlock.h"
#include "RenderProject.h"
#include "TitleJob.h"

#include <optional>
#include <string>
#include <vector>

struct ButtonRecord;
struct ChapterPageRecord;
class RenderJobList;
class TiXmlElement;

// Reads the menu project into the renderer's records and builds the render jobs: one
// per selected page and one per motion-button clip of those pages. The page selection
// of the render block decides which pages are left `finished` (not to render); vertical
// values are stretched for 576-line pages. Still-image title buttons get their pictures
// and music from the job file. Clips are written only under their designed names in
// "menu/output/" of the program folder, whatever the file names as `outputmedia`.
// Positions, sizes, fonts and times are clamped as they are read to what a page of at
// most 720 x 576 pixels and a DVD menu can hold.
class RenderProjectReader {
public:
    RenderProjectReader(const PageRenderBlock& selection, bool palScaling, std::string programFolder,
                        RenderJobList& jobs);

    // False when the project has no guide record, or the file is missing, cannot be
    // parsed or has no root element; true otherwise, also for a root without children.
    bool ReadRenderProject(RenderProject& project, const std::string& path);

private:
    void ReadGuidePage(const TiXmlElement& element, GuidePageRecord& page);
    std::unique_ptr<TitlePageRecord> ReadTitlePage(const TiXmlElement& element, std::int32_t pageIndex,
                                                   std::int32_t enableguide);
    void ReadChapterPage(const TiXmlElement& element, ButtonRecord& owner);
    const TiXmlElement* ReadPagePositions(const TiXmlElement& element, RenderPage& page);
    void ReadRenderButton(const TiXmlElement& element, ButtonRecord& button);
    void ReadRenderOperatedButton(const TiXmlElement& element, OperatedButtonRecord& button);
    void ReadRenderText(const TiXmlElement& element, TextRecord& text);
    void ReadTitleMedia(ButtonRecord& button);
    std::string ButtonClipName(const ButtonRecord& button) const;

    void SelectGuidePage(GuidePageRecord& page) const;
    void SelectTitlePage(TitlePageRecord& page) const;
    void SelectChapterPage(ChapterPageRecord& page) const;
    void AddGuidePageJob(GuidePageRecord& page);
    void AddTitlePageJobs(TitlePageRecord& page);
    void AddChapterPageJobs(ChapterPageRecord& page);

    const PageRenderBlock m_selection;
    const bool m_palScaling;
    const std::string m_programFolder;
    RenderJobList& m_jobs;
    // The job file, read when the first still-image title button needs it.
    std::optional<std::optional<std::vector<TitleJob>>> m_jobFile;
};

// Starts the project afresh (edit mode 0, guide and title pages on, a guide record of
// 10 seconds) and reads "menu/data/menutmp.xml" of the program folder.
bool LoadRenderProject(RenderProject& project, RenderProjectReader& reader, const std::string& programFolder);
