#pragma once

#include "mainprogram/run/RunPlan.h"

#include "platform/SideTasks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a run leaves among the user's files, by its plan's RunOutputFiles: the DVD, built in a
// folder of its own and moved into the label folder only whole, and the titles its
// conversions made, which go where they were only a step or the run did not complete.
class RunOutputs {
public:
    // The plan outlives this.
    explicit RunOutputs(RunPlan& plan)
        : m_plan(plan)
    {
    }

    // Starts making the folder the DVD is built in, where no file of the user's is, as a side
    // task: a disk may be slow or stall, and the window waits for none.
    void startMakingDvdFolder();
    bool makingDvdFolder() const { return m_dvdFolderMaking.valid(); }
    // Once the making has reported, why no folder could be made (empty when it was); nullopt
    // while it is being made.
    std::optional<std::string> dvdFolderRefusal();
    // Where the DVD is built, and the disc writer reads it; empty until it is made.
    const std::string& dvdFolder() const { return m_dvdFolder; }
    // The end's sentence when the label folder was moved or replaced while the DVD was built
    // in it; nullopt while its name holds it.
    std::optional<std::string> dvdFolderLost() const { return m_plan.files.buildFolderLost(m_plan.outputFolder); }
    // Starts moving the finished DVD into the label folder, as a side task: a disk may be slow
    // or stall, and the window waits for none.
    void startMovingBuiltDvd();
    bool movingBuiltDvd() const { return m_dvdMove.valid(); }
    // Once the move has reported, the note of the end when the DVD could not go into the
    // label folder (empty when it went); nullopt while it moves.
    std::optional<std::string> builtDvdNote();
    // Removes the converted titles, once the DVD, the image or the discs are made of them.
    void deleteConvertedOutputs();
    // At the run's end, starts removing what the run made and does not leave, as a side task,
    // as the DVD's move runs: the titles of a run that did not complete or only passed
    // through them, the build folder with all in it and, after a run that did not complete, the
    // folders Start made. The plan is the clean-up's until it has reported.
    void startCleanUp(bool completed, std::vector<int32_t> converted);
    // Once the clean-up has reported, the label folder that stays because it holds files this
    // run did not make (empty when none stays); nullopt while it runs.
    std::optional<std::string> keptFolder();
    // Starts removing every file and folder of the plan's RunOutputFiles, as the clean-up runs;
    // keptFolder() reports its end.
    void startRemovingAll();

private:
    std::optional<std::string> cleanUp(bool completed, const std::vector<int32_t>& converted);
    void deleteUnfinishedOutputs(const std::vector<int32_t>& converted);

    RunPlan& m_plan;
    std::string m_dvdFolder;
    // Each waited for when the outputs go, as the plan outlives them; the clean-up waits for
    // a making that a stop left, so it goes first.
    SideAnswer<std::string> m_dvdFolderMaking;
    SideAnswer<std::string> m_dvdMove;
    SideAnswer<std::string> m_cleanUp;
};
