#include "IsoDataDisc.h"

#include "EngineCodes.h"
#include "EngineDataDiscCallback.h"
#include "LibburnDevice.h"
#include "OutputPipe.h"
#include "PendingFile.h"
#include "Process.h"
#include "StagingFolder.h"

#include <cerrno>
#include <cstdio>
#include <deque>

namespace {

constexpr int ReadStepMs = 100;
constexpr int StopGraceMs = 2000;
constexpr int64_t BlockBytes = 2048;
// Units of an image's progress: hundredths of a percent.
constexpr int64_t ImageProgressTotal = 10000;
constexpr size_t KeptToolLines = 20;

// The tool's last words, shown only when it fails.
class ToolLines {
public:
    void Add(std::string_view line)
    {
        m_lines.emplace_back(line);
        if (m_lines.size() > KeptToolLines)
            m_lines.pop_front();
    }
    void Print() const
    {
        for (const std::string& line : m_lines)
            std::fprintf(stderr, "%s\n", line.c_str());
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

bool IsoDataDisc::SetImageLayout(const EngineFileNode& root)
{
    m_layout = root;
    return true;
}

bool IsoDataDisc::Fail(int32_t errorCode, int systemError)
{
    m_errorCode = errorCode;
    m_systemError = systemError;
    return false;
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

bool IsoDataDisc::Stage(StagingFolder& staging)
{
    if (staging.Build(*m_layout))
        return true;
    return Fail(EngineDataDiscError::System, staging.error());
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
    StagingFolder staging;
    if (!Stage(staging))
        return false;
    PendingFile image;
    if (!image.Create(path))
        return Fail(EngineDataDiscError::System, image.error());
    OutputPipe messages;
    if (messages.error())
        return Fail(EngineDataDiscError::System, messages.error());

    ChildProcess tool;
    ProcessSetup streams = ToolSetup();
    streams.error = messages.writeEnd();
    if (!tool.start(GenisoimageExecutable, Arguments(staging.path(), GenisoimageOutput::ImageFile, image.path()),
                    streams))
        return Fail(EngineDataDiscError::FileSystemToolFailed);
    messages.CloseWriteEnd();

    ToolLines toolLines;
    const auto onLine = [&](std::string_view line) {
        if (const std::optional<double> percent = ParseGenisoimagePercent(line)) {
            Report(EngineStatus::WritingImage);
            ReportProgress(static_cast<int64_t>(*percent * 100), ImageProgressTotal);
        } else {
            toolLines.Add(line);
        }
    };
    while (messages.ReadLines(ReadStepMs, onLine)) {
        if (!ContinueWrite()) {
            tool.stop(StopGraceMs);
            return Fail(EngineDataDiscError::Cancelled);
        }
    }
    tool.wait(-1);
    if (!EndedWell(tool)) {
        toolLines.Print();
        return Fail(EngineDataDiscError::FileSystemToolFailed);
    }
    if (!image.Commit())
        return Fail(EngineDataDiscError::System, image.error());
    ReportProgress(ImageProgressTotal, ImageProgressTotal);
    return true;
}

std::optional<int64_t> IsoDataDisc::ImageBlocks(const std::string& rootFolder)
{
    OutputPipe output;
    if (output.error()) {
        Fail(EngineDataDiscError::System, output.error());
        return std::nullopt;
    }
    ChildProcess tool;
    ProcessSetup streams = ToolSetup();
    streams.output = streams.error = output.writeEnd();
    if (!tool.start(GenisoimageExecutable, Arguments(rootFolder, GenisoimageOutput::PrintSize), streams)) {
        Fail(EngineDataDiscError::FileSystemToolFailed);
        return std::nullopt;
    }
    output.CloseWriteEnd();
    ToolLines toolLines;
    std::optional<int64_t> blocks;
    while (output.ReadLines(-1, [&](std::string_view line) {
        if (const std::optional<int64_t> size = ParseGenisoimageSize(line))
            blocks = size;
        else
            toolLines.Add(line);
    })) {
    }
    tool.wait(-1);
    if (!EndedWell(tool) || !blocks) {
        toolLines.Print();
        Fail(EngineDataDiscError::FileSystemToolFailed);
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

    StagingFolder staging;
    if (!Stage(staging))
        return false;
    // The drive must know the track's size before the first byte: the tool counts first.
    const std::optional<int64_t> blocks = ImageBlocks(staging.path());
    if (!blocks)
        return false;

    OutputPipe data;
    OutputPipe messages;
    if (data.error() || messages.error())
        return Fail(EngineDataDiscError::System, data.error() ? data.error() : messages.error());
    ChildProcess tool;
    ProcessSetup streams = ToolSetup();
    streams.output = data.writeEnd();
    streams.error = messages.writeEnd();
    if (!tool.start(GenisoimageExecutable, Arguments(staging.path(), GenisoimageOutput::StandardOutput), streams))
        return Fail(EngineDataDiscError::FileSystemToolFailed);
    data.CloseWriteEnd();
    messages.CloseWriteEnd();

    ToolLines toolLines;
    bool toolFailed = false;
    TrackWriteOptions options;
    options.simulate = m_simulate;
    options.writeMethod = m_writeMethod;
    options.closeDisc = m_closeDisc;
    const TrackWriteResult result = device->WriteTrack(
        data.TakeReadEnd(), *blocks * BlockBytes, options, [&](int32_t status, int64_t done, int64_t total) {
            messages.ReadLines(0, [&](std::string_view line) { toolLines.Add(line); });
            // A tool that died early would leave the drive writing padding to the end.
            if (!tool.isRunning() && !EndedWell(tool)) {
                toolFailed = true;
                return false;
            }
            Report(status);
            ReportProgress(done, total);
            if (ContinueWrite())
                return true;
            tool.terminate();
            return false;
        });
    // After a whole write the tool ends by itself; the drive has closed the pipe, so it
    // cannot wait on a full one. Otherwise it is stopped.
    if (result == TrackWriteResult::Written)
        tool.wait(-1);
    else
        tool.stop(StopGraceMs);
    while (messages.ReadLines(0, [&](std::string_view line) { toolLines.Add(line); })) {
    }

    if (toolFailed || (result == TrackWriteResult::Written && !EndedWell(tool))) {
        toolLines.Print();
        return Fail(EngineDataDiscError::FileSystemToolFailed);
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
