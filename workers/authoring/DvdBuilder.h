#pragma once

#include "workers/authoring/BuildStatus.h"
#include "workers/authoring/DvdauthorPlan.h"
#include "workers/authoring/VideoStandard.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class DvdBuildCallback;
class SubpictureMask;
struct FileRefusal;

// Builds a DVD-Video folder from a DVD project ("createdvd.xml") and the MPEG files it
// names: each menu clip gets its buttons' subpictures from spumux, then dvdauthor builds
// the folder. It makes the VIDEO_TS, AUDIO_TS and work folders in the output folder, which
// must be there, and never writes into one that was there; a build that fails or is stopped removes what it
// wrote, and at every end its work folder goes.
class DvdBuilder {
public:
    static constexpr char kDvdauthorExecutable[] = "/usr/bin/dvdauthor";
    static constexpr char kSpumuxExecutable[] = "/usr/bin/spumux";
    void SetCallback(DvdBuildCallback* callback) { m_callback = callback; }
    void SetProjectFile(std::string path) { m_projectFile = std::move(path); }
    void SetOutputFolder(std::string path) { m_outputFolder = std::move(path); }
    void SetVideoStandard(VideoStandard standard) { m_standard = standard; }

    // Runs the whole build; true on success. The outcome stays readable afterwards.
    bool Build();

    BuildStatus Status() const { return m_status; }
    int SystemError() const { return m_systemError; }
    // What went wrong, in the user's words; empty on success and when stopped.
    const std::string& ErrorDetail() const { return m_errorDetail; }

private:
    class Progress;
    class BuildNames;

    // Bytes the tools read: the menu clips with buttons through spumux, every clip and
    // title video through dvdauthor.
    struct InputBytes {
        std::int64_t spumux = 0;
        std::int64_t dvdauthor = 0;
    };

    bool Fail(BuildStatus status, int systemError, std::string detail);
    // Fail, where the disk tells the true reason (full, a used quota, a fault) saying it.
    bool FailAskingTheDisk(BuildStatus status, int systemError, const std::string& said);
    bool Stopped();
    // The build's stages; each but the last is empty after a failure it has recorded.
    std::optional<DvdProject> ReadProject();
    std::optional<DvdauthorPlan> PlanDisc(const DvdProject& project);
    std::optional<std::map<std::int32_t, ChapterPoints>> CheckChapters(const DvdLayout& layout);
    // The menus that have clips of their own: every manager menu, the title sets' menus
    // that come from the project.
    static std::vector<DvdauthorPlan::Menu*> MenusWithClips(DvdauthorPlan& plan);
    std::optional<InputBytes> CheckInputs(DvdauthorPlan& plan, const std::vector<DvdauthorPlan::Menu*>& menus);
    bool WriteDvdOrNothing(DvdauthorPlan& plan, const std::vector<DvdauthorPlan::Menu*>& menus,
                           const InputBytes& bytes);
    bool CheckInput(const std::string& path);
    bool AddSubpictures(DvdauthorPlan::Menu& menu, const SubpictureMask& mask, BuildNames& names, int menuNumber,
                        Progress& progress);
    // Writes the DVD folder from the plan: the work folder, the menus' subpictures, dvdauthor.
    bool WriteDvd(DvdauthorPlan& plan, const std::vector<DvdauthorPlan::Menu*>& menus, BuildNames& names,
                  std::int64_t totalBytes, std::int64_t dvdauthorBytes);
    bool RunDvdauthor(const std::string& projectPath, BuildNames& names, std::int64_t inputBytes, Progress& progress);
    // Each file of the DVD-Video folders flushed to the disk and in whole sectors, or the build fails naming it.
    bool SettleDvdFiles();
    // True where the disk holds the file the build wrote whole; else the build fails naming it
    // and the disk's reason.
    bool Settled(const std::string& path, const std::optional<FileRefusal>& refusal);

    DvdBuildCallback* m_callback = nullptr;
    std::string m_projectFile;
    std::string m_outputFolder;
    VideoStandard m_standard = VideoStandard::Ntsc;

    BuildStatus m_status = BuildStatus::Success;
    int m_systemError = 0;
    std::string m_errorDetail;
};
