#include "burner/engine/IsoDataDisc.h"

#include "burner/engine/EngineCodes.h"
#include "burner/engine/EngineDataDiscCallback.h"
#include "burner/engine/LibburnDevice.h"
#include "burner/engine/StagingFolder.h"
#include "platform/DiskFull.h"
#include "platform/FileDescriptor.h"
#include "platform/PendingFile.h"
#include "platform/Process.h"
#include "platform/ToolRunner.h"

#include <cerrno>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr int kReadStepMs = 100;
constexpr int kStopGraceMs = 2000;
constexpr int64_t kBlockBytes = 2048;
// Units of an image's progress: hundredths of a percent.
constexpr int64_t kImageProgressTotal = 10000;
constexpr size_t kKeptToolLines = 20;

// The tool's last words, shown only when it fails.
class ToolLines {
public:
    void Add(std::string_view line)
    {
        m_lines.emplace_back(line);
        if (m_lines.size() > kKeptToolLines)
            m_lines.pop_front();
    }
    void Print() const
    {
        for (const std::string& line : m_lines)
            std::fprintf(stderr, "%s\n", line.c_str());
    }
    // The error number of a tool that ended on a failed system call (a full disk), else 0.
    int SystemError(const ProcessExit& exit) const
    {
        if (exit.kind != ProcessExit::Kind::Exited)
            return 0;
        for (const std::string& line : m_lines) {
            if (IsGenisoimageSystemError(line, exit.code))
                return exit.code;
        }
        return 0;
    }

private:
    std::deque<std::string> m_lines;
};

// The tool runs on the job thread, which waits for it; a disc writer killed outright
// takes it along.
ProcessSetup ToolSetup()
{
    ProcessSetup setup;
    setup.endsWithStartingThread = true;
    return setup;
}

bool EndedWell(const ChildProcess& tool)
{
    return tool.exitStatus() && tool.exitStatus()->succeeded();
}

} // namespace

IsoDataDisc::IsoDataDisc(std::string tempFolder)
    : m_tempFolder(std::move(tempFolder))
{
}

bool IsoDataDisc::SetImageLayout(const EngineFileNode& root)
{
    m_layout = root;
    return true;
}

bool IsoDataDisc::Fail(int32_t errorCode, int systemError, std::string detail)
{
    m_errorCode = errorCode;
    m_systemError = systemError;
    m_failureDetail = std::move(detail);
    return false;
}

bool IsoDataDisc::FailOnToolEnd(const std::optional<ProcessExit>& exit)
{
    if (!exit || exit->kind != ProcessExit::Kind::Signalled)
        return Fail(EngineDataDiscError::FileSystemToolFailed);
    return Fail(EngineDataDiscError::FileSystemToolFailed, 0,
                "the image tool genisoimage was ended by signal " + std::to_string(exit->code)
                    + SignalName(exit->code));
}

void IsoDataDisc::Report(int32_t status)
{
    if (m_callback && status != m_lastStatus)
        m_callback->OnStatus(status);
    m_lastStatus = status;
}

void IsoDataDisc::ReportProgress(int64_t done, int64_t total)
{
    if (m_callback)
        m_callback->OnProgress(done, total);
}

bool IsoDataDisc::ContinueWrite()
{
    return !m_callback || m_callback->OnContinueWrite();
}

bool IsoDataDisc::FailToStart(const ToolRunner& tool)
{
    if (tool.systemError())
        return Fail(EngineDataDiscError::System, tool.systemError());
    return Fail(EngineDataDiscError::FileSystemToolFailed);
}

bool IsoDataDisc::Stage(StagingFolder& staging)
{
    if (staging.Build(*m_layout))
        return true;
    // The staging lies in the temp folder, which is not the image's folder: it is named, with the
    // disk's reason where it tells more than the error's number.
    std::error_code unknown;
    const std::string folder = m_tempFolder.empty() ? fs::temp_directory_path(unknown).string() : m_tempFolder;
    const WriteFailure failure = JudgeWriteFailureAt(staging.error(), folder);
    return Fail(EngineDataDiscError::System, staging.error(),
                "the image's files cannot be laid out in the temp folder \"" + folder + "\""
                    + (failure.words ? std::string(": ") + failure.words : std::string()));
}

std::vector<std::string> IsoDataDisc::Arguments(const std::string& rootFolder, GenisoimageOutput output,
                                                const std::string& imagePath) const
{
    GenisoimageOptions options;
    options.volumeFields = m_fields;
    options.imageType = m_imageType;
    options.dvdVideo = m_dvdVideo;
    options.sessionStartBlock = m_sessionStartBlock;
    return GenisoimageArguments(options, rootFolder, output, imagePath);
}

bool IsoDataDisc::WriteToImageFile(const std::string& path)
{
    if (!m_layout)
        return Fail(EngineDataDiscError::NoLayout);
    if (!ContinueWrite())
        return Fail(EngineDataDiscError::Cancelled);
    Report(EngineStatus::BuildingImageHeader);
    StagingFolder staging(m_tempFolder);
    if (!Stage(staging))
        return false;
    PendingFile image;
    if (!image.Create(path))
        return Fail(EngineDataDiscError::System, image.error());
    ToolLines toolLines;
    std::optional<int64_t> blocksWritten;
    const auto onLine = [&](std::string_view line) {
        if (const std::optional<double> percent = ParseGenisoimagePercent(line)) {
            Report(EngineStatus::WritingImage);
            ReportProgress(static_cast<int64_t>(*percent * 100), kImageProgressTotal);
        } else {
            if (const std::optional<int64_t> blocks = ParseGenisoimageExtentsWritten(line))
                blocksWritten = blocks;
            toolLines.Add(line);
        }
    };
    ToolRunner tool({.text = ToolText::Error, .stepMs = kReadStepMs, .stopGraceMs = kStopGraceMs});
    const ToolRunner::Result result
        = tool.run(kGenisoimageExecutable, Arguments(staging.path(), GenisoimageOutput::ImageFile, image.path()),
                   ToolSetup(), onLine, [this] { return ContinueWrite(); });
    switch (result.end) {
    case ToolRunner::End::NotStarted:
        return FailToStart(tool);
    case ToolRunner::End::Stopped:
        return Fail(EngineDataDiscError::Cancelled);
    case ToolRunner::End::Exited:
        break;
    }
    if (!result.succeeded()) {
        toolLines.Print();
        if (const int systemError = toolLines.SystemError(result.exit)) {
            // The disk is asked while the unfinished image still lies on it: a file stopped at
            // its driver's largest file, or a disk left without room, is said so (a full
            // fusefat disk says only EPERM).
            const WriteFailure failure = JudgeWriteFailureAt(systemError, image.path());
            return Fail(EngineDataDiscError::System, systemError, failure.words ? failure.words : "");
        }
        return FailOnToolEnd(result.exit);
    }
    // The tool neither checks its image's close nor flushes it: the image is made once the
    // disk holds every block the tool wrote.
    if (!blocksWritten) {
        toolLines.Print();
        return Fail(EngineDataDiscError::FileSystemToolFailed, 0, "the image tool genisoimage told no size");
    }
    if (!image.Commit(WholeSize::Exactly(static_cast<uint64_t>(*blocksWritten * kBlockBytes))))
        return FailToCommit(*image.refusal());
    ReportProgress(kImageProgressTotal, kImageProgressTotal);
    return true;
}

bool IsoDataDisc::FailToCommit(const FileRefusal& refusal)
{
    const WriteFailure& failure = refusal.failure;
    if (failure.error == 0)
        return Fail(EngineDataDiscError::WriteFailed, 0, refusal.text());
    return Fail(EngineDataDiscError::System, failure.error, failure.words ? failure.words : "");
}

std::optional<int64_t> IsoDataDisc::ImageBlocks(const std::string& rootFolder)
{
    ToolLines toolLines;
    std::optional<int64_t> blocks;
    const auto onLine = [&](std::string_view line) {
        if (const std::optional<int64_t> size = ParseGenisoimageSize(line))
            blocks = size;
        else
            toolLines.Add(line);
    };
    ToolRunner tool({.text = ToolText::OutputAndError});
    const ToolRunner::Result result
        = tool.run(kGenisoimageExecutable, Arguments(rootFolder, GenisoimageOutput::PrintSize), ToolSetup(), onLine);
    if (result.end == ToolRunner::End::NotStarted) {
        FailToStart(tool);
        return std::nullopt;
    }
    if (!result.succeeded() || !blocks) {
        toolLines.Print();
        FailOnToolEnd(result.exit);
        return std::nullopt;
    }
    return blocks;
}

bool IsoDataDisc::WriteToDisc()
{
    if (!m_layout)
        return Fail(EngineDataDiscError::NoLayout);
    auto* device = dynamic_cast<LibburnDevice*>(m_device);
    if (!device)
        return Fail(EngineDataDiscError::NoDevice);
    if (!ContinueWrite())
        return Fail(EngineDataDiscError::Cancelled);
    // The file system is built anew; an earlier session's files cannot be carried over.
    if (m_layoutLoadTrack > 0)
        return Fail(EngineDataDiscError::LastTrackLayoutUnavailable);
    Report(EngineStatus::Initializing);

    StagingFolder staging(m_tempFolder);
    if (!Stage(staging))
        return false;
    // The drive must know the track's size before the first byte: the tool counts first.
    const std::optional<int64_t> blocks = ImageBlocks(staging.path());
    if (!blocks)
        return false;

    FileDescriptor dataReadEnd;
    FileDescriptor dataWriteEnd;
    if (const int error = FileDescriptor::MakePipe(dataReadEnd, dataWriteEnd))
        return Fail(EngineDataDiscError::System, error);
    ToolRunner tool({.text = ToolText::Error});
    ProcessSetup streams = ToolSetup();
    streams.output = dataWriteEnd.get();
    if (!tool.start(kGenisoimageExecutable, Arguments(staging.path(), GenisoimageOutput::StandardOutput), streams))
        return FailToStart(tool);
    // The tool's copy alone keeps the data pipe open, so its end ends the track's data.
    dataWriteEnd.reset();

    ToolLines toolLines;
    const auto keepLine = [&](std::string_view line) { toolLines.Add(line); };
    bool toolFailed = false;
    TrackWriteOptions options;
    options.simulate = m_simulate;
    options.writeMethod = m_writeMethod;
    options.closeDisc = m_closeDisc;
    const TrackWriteResult result = device->WriteTrack(
        std::move(dataReadEnd), *blocks * kBlockBytes, options, [&](int32_t status, int64_t done, int64_t total) {
            tool.readLines(0, keepLine);
            // A tool that died early would leave the drive writing padding to the end.
            if (!tool.process().isRunning() && !EndedWell(tool.process())) {
                toolFailed = true;
                return false;
            }
            Report(status);
            ReportProgress(done, total);
            if (ContinueWrite())
                return true;
            tool.process().terminate();
            return false;
        });
    // After a whole write the tool ends by itself; the drive has closed the pipe, so it
    // cannot wait on a full one. Otherwise it is stopped.
    if (result == TrackWriteResult::Written)
        tool.process().wait(-1);
    else
        tool.process().stop(kStopGraceMs);
    while (tool.readLines(0, keepLine)) { }

    if (toolFailed || (result == TrackWriteResult::Written && !EndedWell(tool.process()))) {
        toolLines.Print();
        return FailOnToolEnd(tool.process().exitStatus());
    }
    switch (result) {
    case TrackWriteResult::Written:
        ReportProgress(*blocks, *blocks);
        return true;
    case TrackWriteResult::Cancelled:
        return Fail(EngineDataDiscError::Cancelled);
    case TrackWriteResult::TooLarge:
        return Fail(EngineDataDiscError::MediumTooSmall);
    case TrackWriteResult::UnsupportedWriteMethod:
        return Fail(EngineDataDiscError::UnsupportedWriteMethod);
    case TrackWriteResult::Failed:
        break;
    }
    return Fail(EngineDataDiscError::WriteFailed);
}
