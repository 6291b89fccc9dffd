#pragma once

#include "common/TitleJob.h"
#include "menuproject/renderproject/RenderProject.h"

#include <optional>
#include <string>
#include <vector>

struct ButtonRecord;
class TiXmlElement;

// Reads the menu project into the render records, every page of it; which pages are
// rendered is the renderer's choice. Vertical values are stretched for 576-line pages.
// Still-image title buttons get their pictures and music from the job file. Clips are
// named only by their designed names in "menu/output/" of the program folder, whatever
// the file names as `outputmedia`. Positions, sizes, fonts and times are clamped as they
// are read to what a page of at most 720 x 576 pixels and a DVD menu can hold.
class RenderProjectReader {
public:
    RenderProjectReader(bool palScaling, std::string programFolder);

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

    const bool m_palScaling;
    const std::string m_programFolder;
    // The job file, read when the first still-image title button needs it.
    std::optional<std::optional<std::vector<TitleJob>>> m_jobFile;
};

// Starts the project afresh (edit mode 0, guide and title pages on, a guide record of
// 10 seconds) and reads "menu/data/menutmp.xml" of the program folder.
bool LoadRenderProject(RenderProject& project, RenderProjectReader& reader, const std::string& programFolder);
