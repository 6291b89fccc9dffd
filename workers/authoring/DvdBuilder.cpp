#include "workers/authoring/DvdBuilder.h"

#include "common/DvdFolderLayout.h"
#include "platform/DiskFull.h"
#include "platform/FileDescriptor.h"
#include "platform/FileOnDisk.h"
#include "platform/FolderNames.h"
#include "platform/ToolRunner.h"
#include "platform/WholeFile.h"
#include "workers/authoring/ButtonArea.h"
#include "workers/authoring/DvdBuildCallback.h"
#include "workers/authoring/DvdLayout.h"
#include "workers/authoring/DvdProjectReader.h"
#include "workers/authoring/DvdauthorOutput.h"
#include "workers/authoring/MpegVideoLength.h"
#include "workers/authoring/ReadableFile.h"
#include "workers/authoring/SpumuxOutput.h"
#include "workers/authoring/SubpictureMask.h"

#include <QBuffer>

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string SecondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

std::int64_t FileBytes(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

// Quality 80 is zlib's fastest level: the pictures are mostly one transparent colour.
constexpr int kPngQuality = 80;

// 0, or the system's error number of the write that failed; a picture that cannot be coded in
// memory lacked memory.
int SavePng(const QImage& image, const std::string& path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG", kPngQuality))
        return ENOMEM;
    return WriteWholeFile(path, bytes.constData(), static_cast<std::size_t>(bytes.size())) ? 0 : errno;
}

// spumux prints thousands of short progress lines to standard error, so it goes to a log file
// read every 50 ms. A stopped tool gets a second to end; every tool ends with the worker, even
// one killed outright.
ToolReading ToolLogReading(std::string logPath)
{
    return {.text = ToolText::Error, .logPath = std::move(logPath), .stepMs = 50, .stopGraceMs = 1000};
}

// dvdauthor's standard error comes through a pipe, with the same steps: a log on the disk it
// fills would lose the error that says why it stopped.
ToolReading DvdauthorReading()
{
    return {.text = ToolText::Error, .stepMs = 50, .stopGraceMs = 1000};
}

std::string ExitText(const ProcessExit& exit)
{
    return exit.kind == ProcessExit::Kind::Signalled ? "was ended by signal " + std::to_string(exit.code)
                                                     : "ended with code " + std::to_string(exit.code);
}

} // namespace

// The names a build writes into its output folder, and their removal: at every end the
// files written into the work folder and the work folder; at a failure also what dvdauthor
// named in the DVD-Video folders, and those folders. Each folder is made here, never taken
// over: a folder of that name that was there already fails the build, so nothing written
// there before is touched. The output folder itself is never made: one that is gone (moved
// away, say) is not made again in a place nobody chose.
class DvdBuilder::BuildNames {
public:
    explicit BuildNames(fs::path output)
        : m_output(std::move(output))
        , m_work(m_output / kAuthoringWorkFolderName)
    {
    }
    ~BuildNames() { removeWork(); }
    BuildNames(const BuildNames&) = delete;
    BuildNames& operator=(const BuildNames&) = delete;

    // 0 or the system's error number.
    int makeFolders()
    {
        for (const char* name : {kVideoTsFolderName, kAudioTsFolderName}) {
            if (mkdir((m_output / name).c_str(), 0755) != 0)
                return errno;
            m_dvdFolders.push_back(m_output / name);
        }
        if (mkdir(m_work.c_str(), 0755) != 0)
            return errno;
        m_workMade = true;
        return 0;
    }
    const fs::path& workFolder() const { return m_work; }
    // The path of a file the build writes into the work folder, noted for removal.
    std::string workFile(const std::string& name)
    {
        m_workFiles.push_back((m_work / name).string());
        return m_workFiles.back();
    }
    void removeDvd()
    {
        removeWork();
        for (auto folder = m_dvdFolders.rbegin(); folder != m_dvdFolders.rend(); ++folder) {
            std::error_code error;
            for (fs::directory_iterator entry(*folder, error); !error && entry != fs::directory_iterator();
                 entry.increment(error)) {
                if (IsDvdVideoFileName(entry->path().filename().string()))
                    unlink(entry->path().c_str());
            }
            rmdir(folder->c_str());
        }
    }

private:
    void removeWork()
    {
        for (const std::string& file : m_workFiles)
            unlink(file.c_str());
        m_workFiles.clear();
        if (m_workMade)
            rmdir(m_work.c_str());
        m_workMade = false;
    }

    fs::path m_output;
    fs::path m_work;
    bool m_workMade = false;
    std::vector<fs::path> m_dvdFolders;
    std::vector<std::string> m_workFiles;
};

// Percent of the build's work: bytes through spumux, and twice the bytes through
// dvdauthor, which reads and then fixes every part of the disc. It only rises and
// stays below 100 until the build has succeeded.
class DvdBuilder::Progress {
public:
    Progress(DvdBuildCallback* callback, std::int64_t totalBytes)
        : m_callback(callback)
        , m_totalBytes(totalBytes)
    {
    }

    // Bytes done of the step in work.
    void ReportStep(std::int64_t stepDoneBytes)
    {
        if (m_totalBytes > 0)
            Publish(static_cast<std::int32_t>(
                std::clamp<std::int64_t>((m_stepsDoneBytes + stepDoneBytes) * 100 / m_totalBytes, 0, 99)));
    }
    void EndStep(std::int64_t stepBytes) { m_stepsDoneBytes += stepBytes; }
    void Finish() { Publish(100); }

private:
    void Publish(std::int32_t percent)
    {
        if (percent <= m_percent)
            return;
        m_percent = percent;
        if (m_callback)
            m_callback->OnProgress(percent);
    }

    DvdBuildCallback* m_callback;
    std::int64_t m_totalBytes;
    std::int64_t m_stepsDoneBytes = 0;
    std::int32_t m_percent = 0;
};

bool DvdBuilder::Fail(BuildStatus status, int systemError, std::string detail)
{
    m_status = status;
    m_systemError = systemError;
    m_errorDetail = std::move(detail);
    return false;
}

bool DvdBuilder::Stopped()
{
    if (!m_callback || m_callback->OnContinue())
        return false;
    Fail(BuildStatus::Interrupted, 0, {});
    return true;
}

// dvdauthor runs a file name that ends in '|' as a shell command, so such a name never
// reaches it.
bool DvdBuilder::CheckInput(const std::string& path)
{
    if (!path.empty() && path.back() == '|')
        return Fail(BuildStatus::InvalidProject, 0, "The file name \"" + path + "\" ends in '|'.");
    if (const int error = ReadableFileError(path))
        return Fail(BuildStatus::SystemError, error, "Cannot read \"" + path + "\".");
    return true;
}

bool DvdBuilder::AddSubpictures(DvdauthorPlan::Menu& menu, const SubpictureMask& mask, BuildNames& names,
                                int menuNumber, Progress& progress)
{
    const FrameSize frame = FrameSizeOf(m_standard);
    std::vector<ButtonArea> areas;
    for (const DvdauthorPlan::Button& button : menu.buttons)
        areas.push_back(button.area);
    const ButtonStateImages images = PaintButtonStates(mask, *menu.source, areas, frame);

    const std::string stem = "menu" + std::to_string(menuNumber);
    const std::string selectionPath = names.workFile(stem + "-selection.png");
    const std::string actionPath = names.workFile(stem + "-action.png");
    const std::string displayPath = images.displayVisible ? names.workFile(stem + "-display.png") : std::string();
    int error = SavePng(images.selection, selectionPath);
    if (error == 0)
        error = SavePng(images.action, actionPath);
    if (error == 0 && images.displayVisible)
        error = SavePng(images.display, displayPath);
    if (error != 0)
        return FailAskingTheDisk(BuildStatus::SystemError, error,
                                 "Cannot write the button pictures in \"" + names.workFolder().string() + "\".");

    TiXmlDocument document;
    TiXmlElement* root = document.LinkEndChild(new TiXmlElement("subpictures"))->ToElement();
    root->SetAttribute("format", m_standard == VideoStandard::Ntsc ? "NTSC" : "PAL");
    TiXmlElement* stream = root->LinkEndChild(new TiXmlElement("stream"))->ToElement();
    TiXmlElement* picture = stream->LinkEndChild(new TiXmlElement("spu"))->ToElement();
    picture->SetAttribute("start", "00:00:00.00");
    // Menus need their subpicture shown whether or not the viewer turned subtitles on.
    picture->SetAttribute("force", "yes");
    if (images.displayVisible)
        picture->SetAttribute("image", displayPath);
    picture->SetAttribute("highlight", selectionPath);
    picture->SetAttribute("select", actionPath);
    for (const DvdauthorPlan::Button& button : menu.buttons) {
        TiXmlElement* element = picture->LinkEndChild(new TiXmlElement("button"))->ToElement();
        element->SetAttribute("name", button.name);
        element->SetAttribute("x0", button.area.x0);
        element->SetAttribute("y0", button.area.y0);
        element->SetAttribute("x1", button.area.x1);
        element->SetAttribute("y1", button.area.y1);
    }
    TiXmlPrinter printer;
    document.Accept(&printer);
    const std::string projectPath = names.workFile(stem + ".xml");
    if (!WriteWholeFile(projectPath, printer.Str())) {
        const int error = errno;
        return FailAskingTheDisk(BuildStatus::SystemError, error, "Cannot write \"" + projectPath + "\".");
    }

    const std::string clipPath = names.workFile(stem + ".mpg");
    // This process opens the clip for spumux: a named pipe would hold it in open() for ever.
    if (!IsExistingFile(menu.clipFile))
        return Fail(BuildStatus::InvalidProject, 0, "The menu clip \"" + menu.clipFile + "\" is not a regular file.");
    const FileDescriptor input(open(menu.clipFile.c_str(), O_RDONLY | O_CLOEXEC));
    if (input.get() < 0)
        return Fail(BuildStatus::SystemError, errno, "Cannot read \"" + menu.clipFile + "\".");
    FileDescriptor output(open(clipPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (output.get() < 0) {
        const int error = errno;
        return FailAskingTheDisk(BuildStatus::SystemError, error, "Cannot write \"" + clipPath + "\".");
    }

    const std::int64_t clipBytes = FileBytes(menu.clipFile);
    SpumuxOutput told;
    ToolRunner spumux(ToolLogReading(names.workFile(stem + ".log")));
    const ToolRunner::Result result = spumux.run(
        kSpumuxExecutable, {"-m", "dvd", "-P", projectPath},
        {.input = input.get(), .output = output.get(), .endsWithStartingThread = true},
        [&](std::string_view line) {
            told = ParseSpumuxLine(std::move(told), line);
            progress.ReportStep(std::min(told.writtenBytes, clipBytes));
        },
        [this] { return !m_callback || m_callback->OnContinue(); });
    progress.EndStep(clipBytes);

    switch (result.end) {
    case ToolRunner::End::Stopped:
        return Fail(BuildStatus::Interrupted, 0, {});
    case ToolRunner::End::NotStarted:
        return Fail(BuildStatus::SystemError, 0, result.errorText);
    case ToolRunner::End::Exited:
        break;
    }
    if (!told.firstError.empty())
        return FailAskingTheDisk(BuildStatus::SubpictureEncodingError, 0, "spumux: " + told.firstError);
    if (!result.exit.succeeded())
        return FailAskingTheDisk(BuildStatus::SubpictureEncodingError, 0, "spumux " + ExitText(result.exit) + ".");
    // spumux's output is ours to close: dvdauthor reads it whole, or the build says why not.
    std::optional<FileRefusal> refusal = SettleFile(output.get(), WholeSize::InWholeUnits(1));
    if (!output.close() && !refusal)
        refusal = RefusalAt(errno, clipPath);
    if (!Settled(clipPath, refusal))
        return false;
    menu.clipFile = clipPath;
    return true;
}

bool DvdBuilder::RunDvdauthor(const std::string& projectPath, BuildNames& names, std::int64_t inputBytes,
                              Progress& progress)
{
    DvdauthorOutput told;
    ToolRunner dvdauthor(DvdauthorReading());
    // Into the empty DVD-Video folders the build made: dvdauthor has nothing to remove there.
    const ToolRunner::Result result = dvdauthor.run(
        kDvdauthorExecutable, {"-o", m_outputFolder, "-x", projectPath}, {.endsWithStartingThread = true},
        [&](std::string_view line) {
            told = ParseDvdauthorLine(std::move(told), line);
            progress.ReportStep(
                static_cast<std::int64_t>(DvdauthorDoneShare(told, inputBytes) * 2.0 * double(inputBytes)));
        },
        [this] { return !m_callback || m_callback->OnContinue(); });

    switch (result.end) {
    case ToolRunner::End::Stopped:
        return Fail(BuildStatus::Interrupted, 0, {});
    case ToolRunner::End::NotStarted:
        return Fail(BuildStatus::SystemError, 0, result.errorText);
    case ToolRunner::End::Exited:
        break;
    }
    if (told.firstError.empty() && result.exit.succeeded()) {
        if (ReadableFileError((fs::path(m_outputFolder) / "VIDEO_TS" / "VIDEO_TS.IFO").string()) != 0)
            return Fail(BuildStatus::DataStreamError, 0, "dvdauthor made no video manager.");
        return SettleDvdFiles();
    }
    int systemError = 0;
    const BuildStatus status
        = told.firstError.empty() ? BuildStatus::DataStreamError : DvdauthorFailureStatus(told.firstError, systemError);
    const std::string said = told.firstError.empty() ? "dvdauthor " + ExitText(result.exit) + "."
                                                     : DescribeDvdauthorError(told.firstError);
    return FailAskingTheDisk(status, systemError, said);
}

bool DvdBuilder::SettleDvdFiles()
{
    // dvdauthor checks its VOBs' writes, not its IFOs' close, and flushes none: the DVD is
    // made once the disk holds each of its files in whole sectors.
    for (const char* name : {kVideoTsFolderName, kAudioTsFolderName}) {
        const fs::path folder = fs::path(m_outputFolder) / name;
        const FileDescriptor opened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        std::vector<std::string> files;
        if (const int error = opened.isOpen() ? ListFolderNames(opened.get(), files) : errno)
            return FailAskingTheDisk(BuildStatus::SystemError, error, "Cannot read \"" + folder.string() + "\".");
        for (const std::string& file : files) {
            if (!IsDvdVideoFileName(file))
                continue;
            const std::string path = (folder / file).string();
            if (!Settled(path, SettleFile(path, WholeSize::InWholeUnits(kDvdSectorBytes))))
                return false;
        }
    }
    return true;
}

bool DvdBuilder::Settled(const std::string& path, const std::optional<FileRefusal>& refusal)
{
    if (!refusal)
        return true;
    return Fail(BuildStatus::SystemError, refusal->failure.error,
                "Cannot write \"" + path + "\": " + refusal->text() + ".");
}

bool DvdBuilder::FailAskingTheDisk(BuildStatus status, int systemError, const std::string& said)
{
    // The disk is asked while the unfinished DVD lies on it: a write cut short by a full disk
    // reaches the tools with no error number, or with a wrong one (fusefat: EPERM).
    if (systemError == 0 || status == BuildStatus::SystemError) {
        if (const WriteFailure failure = JudgeWriteFailureAt(systemError, m_outputFolder); failure.words)
            return Fail(BuildStatus::SystemError, systemError != 0 ? systemError : ENOSPC,
                        "Cannot write the DVD into \"" + m_outputFolder + "\": " + failure.words + " (" + said + ")");
    }
    return Fail(status, systemError, said);
}

bool DvdBuilder::Build()
{
    m_status = BuildStatus::Success;
    m_systemError = 0;
    m_errorDetail.clear();
    if (Stopped())
        return false;
    const std::optional<DvdProject> project = ReadProject();
    if (!project)
        return false;
    std::optional<DvdauthorPlan> plan = PlanDisc(*project);
    if (!plan)
        return false;
    const std::vector<DvdauthorPlan::Menu*> menus = MenusWithClips(*plan);
    const std::optional<InputBytes> bytes = CheckInputs(*plan, menus);
    if (!bytes)
        return false;
    return WriteDvdOrNothing(*plan, menus, *bytes);
}

std::optional<DvdProject> DvdBuilder::ReadProject()
{
    DvdProjectReading reading = ReadDvdProject(m_projectFile);
    if (reading.systemError) {
        Fail(BuildStatus::SystemError, reading.systemError, "Cannot read \"" + m_projectFile + "\".");
        return std::nullopt;
    }
    if (!reading.project) {
        Fail(BuildStatus::InvalidProject, 0, "The DVD project is invalid: " + reading.problem + ".");
        return std::nullopt;
    }
    return std::move(reading.project);
}

std::optional<DvdauthorPlan> DvdBuilder::PlanDisc(const DvdProject& project)
{
    std::string problem;
    const std::optional<DvdLayout> layout = DvdLayout::Make(project, problem);
    if (!layout) {
        Fail(BuildStatus::InvalidProject, 0, "The DVD project is invalid: " + problem + ".");
        return std::nullopt;
    }
    const std::optional<std::map<std::int32_t, ChapterPoints>> chapters = CheckChapters(*layout);
    if (!chapters)
        return std::nullopt;
    std::optional<DvdauthorPlan> plan
        = DvdauthorPlan::Make(*layout, *chapters, project.firstPlayNavigate, FrameSizeOf(m_standard), problem);
    if (!plan)
        Fail(BuildStatus::InvalidProject, 0, "The DVD project is invalid: " + problem + ".");
    return plan;
}

// Chapters are checked against the video only where there is more than one.
std::optional<std::map<std::int32_t, ChapterPoints>> DvdBuilder::CheckChapters(const DvdLayout& layout)
{
    std::map<std::int32_t, ChapterPoints> chapters;
    for (const DvdLayout::TitleSet& titleSet : layout.titleSets()) {
        for (const DvdTitle* title : titleSet.titles) {
            std::optional<ChapterPoints> points = ChapterPoints::Make(title->chapters, std::nullopt);
            if (!points) {
                Fail(BuildStatus::InvalidProject, 0,
                     "The chapters \"" + title->chapters + "\" of title " + std::to_string(title->id)
                         + " are no times.");
                return std::nullopt;
            }
            if (points->startSeconds().size() > 1) {
                const std::optional<double> length = MpegVideoLengthSeconds(title->videoFile);
                points = ChapterPoints::Make(title->chapters, length);
                if (!points->pastTheEnd().empty()) {
                    Fail(BuildStatus::InvalidProject, 0,
                         "The chapter at " + points->pastTheEnd().front() + " of title " + std::to_string(title->id)
                             + " starts at or past the end of its video of " + SecondsText(*length) + ".");
                    return std::nullopt;
                }
            }
            chapters.emplace(title->id, std::move(*points));
        }
    }
    return chapters;
}

std::vector<DvdauthorPlan::Menu*> DvdBuilder::MenusWithClips(DvdauthorPlan& plan)
{
    std::vector<DvdauthorPlan::Menu*> menus;
    for (DvdauthorPlan::Menu& menu : plan.managerMenus())
        menus.push_back(&menu);
    for (DvdauthorPlan::TitleSet& titleSet : plan.titleSets()) {
        for (DvdauthorPlan::Menu& menu : titleSet.menus) {
            if (menu.source)
                menus.push_back(&menu);
        }
    }
    return menus;
}

std::optional<DvdBuilder::InputBytes> DvdBuilder::CheckInputs(DvdauthorPlan& plan,
                                                              const std::vector<DvdauthorPlan::Menu*>& menus)
{
    InputBytes bytes;
    for (const DvdauthorPlan::Menu* menu : menus) {
        if (!CheckInput(menu->clipFile) || (!menu->buttons.empty() && !CheckInput(menu->source->mask.file)))
            return std::nullopt;
        const std::int64_t clipBytes = FileBytes(menu->clipFile);
        bytes.dvdauthor += clipBytes;
        if (!menu->buttons.empty())
            bytes.spumux += clipBytes;
    }
    for (const DvdauthorPlan::TitleSet& titleSet : plan.titleSets()) {
        for (const DvdauthorPlan::Title& title : titleSet.titles) {
            if (!CheckInput(title.source->videoFile))
                return std::nullopt;
            bytes.dvdauthor += FileBytes(title.source->videoFile);
        }
    }
    return bytes;
}

// A build that does not succeed leaves no half DVD behind; whatever was there before stays.
bool DvdBuilder::WriteDvdOrNothing(DvdauthorPlan& plan, const std::vector<DvdauthorPlan::Menu*>& menus,
                                   const InputBytes& bytes)
{
    BuildNames names(m_outputFolder);
    if (WriteDvd(plan, menus, names, bytes.spumux + 2 * bytes.dvdauthor, bytes.dvdauthor))
        return true;
    names.removeDvd();
    return false;
}

bool DvdBuilder::WriteDvd(DvdauthorPlan& plan, const std::vector<DvdauthorPlan::Menu*>& menus, BuildNames& names,
                          std::int64_t totalBytes, std::int64_t dvdauthorBytes)
{
    const FrameSize frame = FrameSizeOf(m_standard);
    // The DVD-Video folders for dvdauthor to fill, and the work folder of the intermediate
    // files (menus with subpictures, their pictures, dvdauthor's project).
    if (const int error = names.makeFolders())
        return FailAskingTheDisk(BuildStatus::SystemError, error,
                                 "Cannot create a folder in \"" + m_outputFolder + "\".");

    Progress progress(m_callback, totalBytes);
    std::vector<std::pair<const DvdMask*, SubpictureMask>> masks;
    int menuNumber = 0;
    for (DvdauthorPlan::Menu* menu : menus) {
        ++menuNumber;
        if (menu->buttons.empty())
            continue;
        const DvdMask& wanted = menu->source->mask;
        auto loaded = std::find_if(masks.begin(), masks.end(), [&](const auto& entry) {
            return entry.first->file == wanted.file && entry.first->roleColors == wanted.roleColors;
        });
        if (loaded == masks.end()) {
            std::optional<SubpictureMask> mask = SubpictureMask::Load(wanted.file, wanted.roleColors, frame);
            if (!mask)
                return Fail(BuildStatus::SubpictureEncodingError, 0,
                            "The mask \"" + wanted.file + "\" is no bitmap of at most "
                                + PictureSizeText(SubpictureMask::Bound(frame).largest()) + " pixels.");
            masks.emplace_back(&wanted, std::move(*mask));
            loaded = masks.end() - 1;
        }
        if (!AddSubpictures(*menu, loaded->second, names, menuNumber, progress))
            return false;
    }

    const std::string projectPath = names.workFile("dvdauthor.xml");
    if (!WriteWholeFile(projectPath, plan.Xml(m_standard))) {
        const int error = errno;
        return FailAskingTheDisk(BuildStatus::SystemError, error, "Cannot write \"" + projectPath + "\".");
    }
    if (!RunDvdauthor(projectPath, names, dvdauthorBytes, progress))
        return false;
    progress.Finish();
    return true;
}
