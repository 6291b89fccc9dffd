#include "mainprogram/run/RunStart.h"

#include "common/SettingsRecordFiles.h"
#include "common/TargetDefaults.h"
#include "mainprogram/dvdmenu/MenuLimits.h"
#include "mainprogram/dvdmenu/MenuRenderJobs.h"
#include "mainprogram/run/RunFileSizes.h"
#include "mainprogram/run/RunTitles.h"
#include "mainprogram/run/RunWorkerOrders.h"
#include "mainprogram/target/DiscLabel.h"
#include "mainprogram/target/TargetPathCheck.h"
#include "mainprogram/target/XvidSettings.h"
#include "mainprogram/titles/TitleJobFile.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "platform/DiskFull.h"
#include "platform/FatDisk.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr char kDefaultLabel[] = "DiscLabel";
// A stopped preparation's refusal: the run ends as stopped, and nobody reads it.
constexpr char kStoppedText[] = "The run was stopped before it started.";

std::string WorkFolder(const std::string& tempFolder, int32_t videoType)
{
    if (videoType == VideoType::DvdVideo)
        return tempFolder + "QvDVDVideoTemp";
    if (IsDiscTarget(videoType))
        return tempFolder + "QvXVIDTemp";
    return tempFolder;
}

// 1 to 99: nothing or 0 gives 1, anything above 99 or below 0 gives 99.
int32_t CopyCount(const std::string& text)
{
    long long count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error == std::errc::result_out_of_range)
        return 99;
    if (error != std::errc() || count == 0)
        return 1;
    return count < 0 || count > 99 ? 99 : static_cast<int32_t>(count);
}

std::string WithSeparator(const std::string& folder)
{
    return folder.empty() || folder.back() == '/' ? folder : folder + '/';
}

RunStartDecision Refuse(RunStartDecision decision, std::string key, std::string text = {})
{
    decision.messageKey = std::move(key);
    decision.messageText = std::move(text);
    return decision;
}

RunStartDecision Refuse(RunStartDecision decision, std::string key, std::vector<std::string> args)
{
    decision.messageArgs = std::move(args);
    return Refuse(std::move(decision), std::move(key));
}

// Once Start has made files or folders for the plan, a refusal takes them away again.
RunStartDecision Refuse(RunStartDecision decision, RunPlan& plan, std::string key, std::string text)
{
    plan.files.removeAll();
    return Refuse(std::move(decision), std::move(key), std::move(text));
}

RunStartDecision Refuse(RunStartDecision decision, RunPlan& plan, std::string key, std::vector<std::string> args)
{
    plan.files.removeAll();
    return Refuse(std::move(decision), std::move(key), std::move(args));
}

std::string SizeText(uint64_t bytes)
{
    char size[32];
    std::snprintf(size, sizeof size, "%.1f GB", static_cast<double>(bytes) * 1e-9);
    return size;
}

// Why a run's largest file cannot go where it goes: past the largest file the FAT disk's driver
// holds. An image holds the whole run; a title file one title; a DVD folder's files stay below
// 1 GiB. A disc's titles are converted in the temp folder, each a file there, whose disk is
// weighed too (a DVD built there keeps its files below 1 GiB, and an image's staging holds
// links). The sources are probed only for a FAT disk.
std::optional<std::string> FatFileLimitRefusal(const RunPlan& plan, const EncodingRecord& encoding,
                                               const RunStartRequest& request, const std::stop_token& stop)
{
    if (const FatFileLimit* temp = IsDiscTarget(plan.videoType) ? FatFileLimitAt(plan.workFolder) : nullptr) {
        const uint64_t titleBytes = LargestTitleFileBytes(request, encoding, stop, TitlesCounted::Converted);
        if (titleBytes > temp->largestFileBytes)
            return "A title would make a file of about " + SizeText(titleBytes) + " in the temp folder \""
                + plan.workFolder + "\", and " + temp->words + ".";
    }
    const bool image = plan.outputMode == OutputToImage;
    if (!image && (plan.outputMode != OutputToFolder || plan.videoType == VideoType::DvdVideo))
        return std::nullopt;
    const FatFileLimit* limit
        = FatFileLimitAt(image ? fs::path(plan.isoPath).parent_path().string() : plan.outputFolder);
    if (!limit)
        return std::nullopt;
    const uint64_t largestBytes
        = image ? ImageBytes(request, encoding, stop) : LargestTitleFileBytes(request, encoding, stop);
    if (largestBytes <= limit->largestFileBytes)
        return std::nullopt;
    const std::string what = image
        ? "The image \"" + plan.isoPath + "\" would be about " + SizeText(largestBytes)
        : "A title would make a file of about " + SizeText(largestBytes) + " in \"" + plan.outputFolder + "\"";
    return what + ", and " + limit->words + ".";
}

// The DVD's own folder in the output folder could not be made: its name and why.
std::string LabelFolderRefusal(const std::string& labelFolder, int error)
{
    return "The folder \"" + labelFolder
        + "\" for the DVD cannot be created: " + RunOutputFiles::FolderRefusal(labelFolder, error) + ".";
}

} // namespace

StartFieldsShown ShownStartFields(const std::string& labelText, const std::string& copiesText)
{
    return {labelText.empty() ? kDefaultLabel : labelText, std::to_string(CopyCount(copiesText))};
}

RunStartDecision PrepareRun(const RunStartRequest& request, const PreparationSteps& steps)
{
    RunStartDecision decision;
    const auto stopped = [&steps] { return steps.stop.stop_requested(); };
    EncodingRecord encoding = request.encoding;
    const OutputTargetList& targets = request.targets;
    const int32_t videoType = encoding.videoType;
    StartFieldsShown shown = ShownStartFields(request.labelText, request.copiesText);
    decision.labelShown = std::move(shown.label);
    decision.copiesShown = std::move(shown.copies);
    if (request.rows.empty())
        return Refuse(decision, {}, "There is no title to convert.");
    // A menu the disc cannot hold is refused before anything is rendered or converted.
    std::vector<PageRenderBlock> pageJobs;
    if (request.menuOn)
        pageJobs = BuildMenuRenderJobs(MenuProjectPath(request.programFolder), videoType);
    if (!pageJobs.empty()) {
        if (const std::optional<MenuLimitRefusal> menus = CheckMenuLimits(pageJobs, request.rows.size()))
            return Refuse(decision, menus->messageKey, {std::to_string(menus->menus), std::to_string(menus->limit)});
    }

    RunPlan plan;
    const auto noteMade = [&steps, &plan] {
        if (steps.made)
            steps.made(plan.files);
    };
    plan.programFolder = request.programFolder;
    plan.videoType = videoType;
    plan.tvSystem = encoding.tvSystem;
    plan.workerCount = std::clamp(request.workerCount, 1, 5);
    plan.eject = request.eject;
    plan.discLabel = decision.labelShown;
    plan.copyCount = CopyCount(request.copiesText);
    plan.workFolder = WorkFolder(request.tempFolder, videoType);
    plan.tempFolder = request.tempFolder;
    if (stopped())
        return Refuse(decision, {}, kStoppedText);
    // The temp folder's disk, not the output's, makes the work folder: it is the one named.
    const std::error_code workFolderError = plan.files.makeFolders(plan.workFolder);
    noteMade();
    if (workFolderError)
        return Refuse(decision, plan, {},
                      "The temp folder \"" + plan.workFolder + "\" cannot be created: "
                          + RunOutputFiles::FolderRefusal(plan.workFolder, workFolderError.value()) + ".");

    plan.outputMode = IsDiscTarget(videoType) ? targets.outputMode() : OutputToFolder;
    const std::optional<std::string> path = targets.selectedPath();
    if (plan.outputMode == OutputToDisc) {
        plan.writerIndex = targets.writerIndex();
        plan.outputFolder = plan.workFolder;
    } else if (!path) {
        return Refuse(decision, plan, "selecttarget", std::string());
    } else if (plan.outputMode == OutputToImage) {
        plan.isoPath = *path;
        plan.outputFolder = plan.workFolder;
    } else {
        plan.outputFolder = *path;
    }
    if (IsDiscTarget(videoType)) {
        if (std::optional<std::string> refusal = DiscLabelRefusal(plan.discLabel))
            return Refuse(decision, plan, {}, *refusal);
    }
    // A listed target may have changed since it was chosen: the image is judged again here,
    // the folder below, each before the first title converts.
    if (stopped())
        return Refuse(decision, plan, {}, kStoppedText);
    if (plan.outputMode == OutputToImage) {
        const TargetPathCheck image = CheckImagePath(plan.isoPath);
        if (!image.usable())
            return Refuse(decision, plan, image.messageKey(), image.messageArgs());
        plan.isoPath = image.path;
    }
    bool folderCreated = false;
    if (plan.outputMode == OutputToFolder) {
        // The folders made on the way are the run's: an end that leaves them empty takes them away.
        const TargetPathCheck folder = CheckFolderPath(plan.outputFolder, plan.files);
        noteMade();
        if (!folder.usable())
            return Refuse(decision, plan, folder.messageKey(), folder.messageArgs());
        plan.outputFolder = folder.path;
        // What a run the program's end cut short left of its DVD there is finished or named first.
        decision.earlierDvds = EarlierDvdBuilds::Tidy(plan.outputFolder);
        if (videoType == VideoType::DvdVideo) {
            // The DVD goes into a folder the run makes, "<label> (2)" when the label's is taken:
            // an earlier DVD there stays, and a stopped run takes only its own folder away.
            const std::string labelFolder = WithSeparator(plan.outputFolder) + plan.discLabel;
            const std::optional<std::string> made = plan.files.makeFreeFolder(labelFolder);
            noteMade();
            if (!made)
                return Refuse(decision, plan, {}, LabelFolderRefusal(labelFolder, plan.files.folderError()));
            plan.outputFolder = *made;
        }
        folderCreated = folder.folderMade && !IsDiscTarget(videoType);
    }
    if (std::optional<std::string> refusal = WorkerOrdersRefusal(plan))
        return Refuse(decision, plan, {}, *refusal);

    if (IsDiscTarget(videoType)) {
        const OutputSizeEstimate size = EstimateOutputSize(encoding, request.seconds, request.disc, true);
        if (size.loweredBitrate)
            ApplyLoweredBitrate(encoding, *size.loweredBitrate);
        decision.loweredBitrate = size.loweredBitrate;
    }
    if (stopped())
        return Refuse(decision, plan, {}, kStoppedText);
    const std::optional<std::string> fatRefusal = FatFileLimitRefusal(plan, encoding, request, steps.stop);
    if (stopped())
        return Refuse(decision, plan, {}, kStoppedText);
    if (fatRefusal)
        return Refuse(decision, plan, {}, *fatRefusal);
    if (!WriteEncodingBlock(EncodingRecordPath(request.programFolder), encoding)) {
        const int error = errno;
        const std::string words = JudgeWriteFailureAt(error, request.programFolder).reason();
        return Refuse(decision, plan, {},
                      "Cannot write the encoding settings " + EncodingRecordPath(request.programFolder) + ": " + words
                          + ".");
    }

    TitleJobFileRequest job;
    job.programFolder = request.programFolder;
    for (const SourceItem& row : request.rows)
        job.rows.push_back(&row);
    job.videoType = videoType;
    job.outputMode = plan.outputMode;
    job.targetFolder = plan.outputMode == OutputToFolder ? plan.outputFolder : std::string();
    job.timeStamp = request.timeStamp;
    job.isDvdReadySource = request.isDvdReadySource;
    job.outputFiles = &plan.files;
    job.stop = steps.stop;
    job.reserved = noteMade;
    const JobFileResult written = WriteTitleJobFile(job);
    if (stopped())
        return Refuse(decision, plan, {}, kStoppedText);
    if (!written.messageKey.empty())
        return Refuse(decision, plan, written.messageKey, written.messageArgs);
    if (written.outcome != JobFileOutcome::Written)
        return Refuse(decision, plan, {},
                      written.errorText.empty() ? "There is no title to convert." : written.errorText);
    std::optional<std::vector<RunTitle>> titles = ReadRunTitles(request.programFolder, request.slideshowWord);
    if (!titles || titles->empty())
        return Refuse(decision, plan, {}, "There is no title to convert.");
    plan.titles = std::move(*titles);
    if (stopped())
        return Refuse(decision, plan, {}, kStoppedText);
    if (videoType == VideoType::XvidAvi || videoType == VideoType::DivxAvi) {
        if (!WriteXvidSettings(request.programFolder, encoding))
            return Refuse(decision, plan, {}, "Cannot write the Xvid settings.");
    }
    plan.pageJobs = std::move(pageJobs);
    decision.plan = std::move(plan);
    decision.folderCreated = folderCreated;
    return decision;
}
