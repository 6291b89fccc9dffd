#include "mainprogram/run/RunOutputs.h"

#include "common/EncodingRecord.h"
#include "common/TargetDefaults.h"

#include <algorithm>
#include <functional>
#include <utility>

void RunOutputs::startMakingDvdFolder()
{
    m_dvdFolderMaking = SideAnswer<std::string>([this] {
        const std::optional<std::string> dvdFolder = m_plan.files.makeBuildFolder(m_plan.outputFolder);
        if (!dvdFolder)
            return m_plan.files.buildFolderRefusal();
        m_dvdFolder = *dvdFolder;
        return std::string();
    });
}

std::optional<std::string> RunOutputs::dvdFolderRefusal()
{
    return m_dvdFolderMaking.take();
}

namespace {

// Where the finished DVD cannot go into the label folder, it stays whole in its build folder,
// which the note names.
std::string DvdNote(const RunOutputFiles::BuiltDvd& dvd, const std::string& folder)
{
    if (dvd.moved)
        return {};
    const std::string head = "The finished DVD could not go into \"" + folder + "\": " + dvd.why + ".";
    return dvd.where.empty() ? head + " It was removed with that folder." : head + " It is in \"" + dvd.where + "\".";
}

} // namespace

void RunOutputs::startMovingBuiltDvd()
{
    std::function<RunOutputFiles::BuiltDvd()> move = m_plan.files.builtDvdMove(m_plan.outputFolder);
    // A disk may be slow or stall, and the window waits for none.
    m_dvdMove = SideAnswer<std::string>([move, folder = m_plan.outputFolder] { return DvdNote(move(), folder); });
}

std::optional<std::string> RunOutputs::builtDvdNote()
{
    return m_dvdMove.take();
}

void RunOutputs::deleteConvertedOutputs()
{
    for (const RunTitle& title : m_plan.titles) {
        if (title.converts)
            m_plan.files.remove(title.outputPath);
    }
}

void RunOutputs::startCleanUp(bool completed, std::vector<int32_t> converted)
{
    m_cleanUp = SideAnswer<std::string>([this, completed, converted = std::move(converted)] {
        // A stop does not wait for the build folder's making; its folder goes once made.
        m_dvdFolderMaking.wait();
        return cleanUp(completed, converted).value_or(std::string());
    });
}

std::optional<std::string> RunOutputs::keptFolder()
{
    return m_cleanUp.take();
}

void RunOutputs::startRemovingAll()
{
    m_cleanUp = SideAnswer<std::string>([this] {
        m_plan.files.removeAll();
        return std::string();
    });
}

std::optional<std::string> RunOutputs::cleanUp(bool completed, const std::vector<int32_t>& converted)
{
    // Intermediate files: the converted titles of a DVD, an image or discs, and what the
    // run built in the work folder.
    const bool throughTheWorkFolder = IsDiscTarget(m_plan.videoType) && m_plan.outputMode != OutputToFolder;
    if (m_plan.videoType == VideoType::DvdVideo || throughTheWorkFolder)
        deleteConvertedOutputs();
    else if (!completed)
        deleteUnfinishedOutputs(converted);
    // The folder a DVD was built in goes with all in it, unless the DVD went out of it whole.
    m_plan.files.removeBuildFolder();
    // A label folder Start made stays only with a whole DVD in it, or with what the run did not make.
    // The folders Start made on the way to the output stay only with something in them, such as
    // titles the run finished: nothing there is named.
    if (completed)
        return std::nullopt;
    const bool kept = !m_plan.files.removeFolder(m_plan.outputFolder);
    m_plan.files.removeEmptyFolders();
    if (kept)
        return m_plan.outputFolder;
    return std::nullopt;
}

// Only what this run made: the names it reserved and never filled, never a file of that name it did not make.
void RunOutputs::deleteUnfinishedOutputs(const std::vector<int32_t>& converted)
{
    for (const RunTitle& title : m_plan.titles) {
        if (title.converts && std::find(converted.begin(), converted.end(), title.titleId) == converted.end())
            m_plan.files.remove(title.outputPath);
    }
}
