/*
 * Prepares what a conversion worker reads, then runs one such worker and records what its block
 * showed until it ended. A test writes the job file and the encoding record first, since the
 * worker is started inside run(). From there RunToOutcome polls the job and calls back after each
 * poll, and the callback copies the block whenever it differs from the last copy. An onChange
 * handler may stop the worker from inside that callback; the stop methods note the time in
 * m_stoppedAt, from which run() works out afterStop.
 */
#include "jobs/tests/TranscoderRun.h"

#include "common/JobFileNames.h"
#include "common/LogFontAttributes.h"
#include "common/SettingsRecordFiles.h"
#include "common/TargetDefaults.h"
#include "jobs/tests/RunToOutcome.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>

namespace {

// TinyXML's InsertEndChild stores a clone, so an element must be complete before it is inserted:
// what is added to the local afterwards would not reach the document. WriteJobFile fills and
// inserts its elements in the same order, innermost first.
void AddText(TiXmlElement& parent, const char* name, const std::string& text)
{
    TiXmlElement child(name);
    child.InsertEndChild(TiXmlText(text.c_str()));
    parent.InsertEndChild(child);
}

// Compares the raw bytes, so a change in any field counts and a new field of the block needs no
// edit here.
bool Same(const ConversionBlock& a, const ConversionBlock& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

void WriteJobFile(const std::string& programFolder, const std::vector<TitleOrders>& titles)
{
    namespace X = JobFileXml;
    TiXmlDocument document;
    TiXmlElement root(X::Root);
    for (const TitleOrders& orders : titles) {
        TiXmlElement title(X::Title);
        title.SetAttribute(X::Id, orders.id);
        title.SetAttribute(X::StillImage, orders.stillImage);
        title.SetAttribute(X::StartTime, orders.startTime);
        title.SetAttribute(X::EndTime, orders.endTime);
        title.SetAttribute(X::SupportSeekingTime, 1);
        title.SetAttribute(X::SupportSetEndTime, 1);
        if (orders.needConvert)
            title.SetAttribute(X::NeedToConvert, *orders.needConvert);
        AddText(title, X::Output, orders.outputPath);
        title.SetAttribute(X::Duration, orders.duration);
        AddText(title, X::Source, orders.sourcePath);
        for (const std::string& image : orders.images) {
            TiXmlElement element(X::Image);
            AddText(element, X::ImageThumbnail, "");
            AddText(element, X::ImageSource, image);
            title.InsertEndChild(element);
        }
        if (!orders.musicPath.empty())
            AddText(title, X::Music, orders.musicPath);
        if (const auto& subtitle = orders.subtitle) {
            TiXmlElement element(X::Subtitle);
            element.SetAttribute(X::BoldFont, subtitle->bold);
            element.SetAttribute(X::ViewBackground, 0);
            element.SetAttribute(X::FontColor, static_cast<int>(subtitle->fontColor));
            element.SetAttribute(X::FontBackgroundColor, static_cast<int>(subtitle->backgroundColor));
            element.SetAttribute(X::FontSize, subtitle->fontSize);
            for (const LogFontAttribute& attribute : kLogFontAttributes)
                element.SetAttribute(attribute.name, 0);
            AddText(element, X::FontName, subtitle->fontName);
            AddText(element, X::SrtFileName, subtitle->srtPath);
            title.InsertEndChild(element);
        }
        root.InsertEndChild(title);
    }
    document.InsertEndChild(root);
    // The name is appended without a separator, so programFolder has to end in one. Making the
    // folder first lets a test start from an empty program folder.
    std::filesystem::create_directories(std::filesystem::path(programFolder + kJobFileName).parent_path());
    SaveXmlFile(document, programFolder + kJobFileName);
}

EncodingRecord TargetDefaults(int32_t videoType, int32_t tvSystem)
{
    // Value initialization leaves the fields not named below at zero.
    EncodingRecord record{};
    record.mpegProfile = 1;
    record.mpegLevel = 2;
    record.rateControl = RateControl::Variable;
    record.iFrameDistance = 15;
    record.pFrameDistance = 3;
    record.aspect = DisplayAspect::Ratio4x3;
    record.resizeMode = ResizeMode::KeepRatio;
    record.audioEncoder = AudioEncoder::Ac3;
    record.audioBitrate = 192;
    record.mpeg4Profile = Mpeg4Profile::AdvancedSimpleL5;
    // Comes last because the target's defaults go over the general ones set above; the other way
    // round, the general values would win.
    ApplyTargetDefaults(record, TargetItemData(videoType, tvSystem));
    return record;
}

int32_t UniqueTitleId()
{
    // Whole pids: two test processes whose pids differ by a multiple of a modulus would meet.
    // Pids stay below 2^22, so 500 ids a process fit an int32_t, all above a window's first ids.
    static std::atomic<int32_t> counter{0};
    // With pid 1000 the ids run from 500001 to 500499 and pid 1001 starts at 500501, so neighbours
    // do not meet. The 500th call in one process gives its first id again.
    return static_cast<int32_t>(getpid()) * 500 + 1 + counter++ % 499;
}

std::vector<std::string> FailureLines(const std::string& errorOutput)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < errorOutput.size()) {
        // A last line without a line feed still counts: find() then gives npos, which min() cuts
        // to the text's size, and start moves past the end. For "a\nb" the ends are 1 and 3.
        const std::size_t end = std::min(errorOutput.find('\n', start), errorOutput.size());
        const std::string line = errorOutput.substr(start, end - start);
        if (line.starts_with("QvTranscoder: "))
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

TranscoderRun::TranscoderRun(const std::string& programFolder, int32_t titleId)
    : m_job(programFolder, titleId)
{
    // A worker that reported its end, or heard its stop, leaves in its own time: a slow
    // exit on a busy machine is never turned into SIGTERM.
    m_job.setTimings(kPatientTimings);
}

void TranscoderRun::requestStop()
{
    m_job.stop(StopWay::Field);
    // A later stop replaces this time, so afterStop counts from the last one asked for.
    m_stoppedAt = std::chrono::steady_clock::now();
}

void TranscoderRun::closeBlock()
{
    m_job.stop(StopWay::CloseBlock);
    m_stoppedAt = std::chrono::steady_clock::now();
}

void TranscoderRun::terminate()
{
    // Goes straight to the process and past m_job, which therefore learns of no stop request. Call
    // it while the worker runs, as from onChange.
    kill(m_job.processId(), SIGTERM);
    m_stoppedAt = std::chrono::steady_clock::now();
}

WorkerWatch TranscoderRun::run(std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    WorkerWatch watch;
    // A failed start gives a watch with its defaults: ended is false, and there are no changes and
    // no exit.
    if (!m_job.start())
        return watch;
    const auto started = Clock::now();
    // Starts as all zeros, so a block that is still all zeros is not recorded as a change.
    ConversionBlock previous{};
    const auto look = [&] {
        const ConversionBlock& state = m_job.state();
        if (Same(state, previous))
            return;
        previous = state;
        watch.changes.push_back(state);
        if (onChange)
            onChange(state, *this);
    };
    // False when the limit passed and RunToOutcome stopped the worker itself; ended then stays
    // false although the worker is gone, while exit still tells how it went. That stop does not
    // set m_stoppedAt either.
    const bool withinLimit = RunToOutcome(m_job, limit, look);
    const auto exited = Clock::now();
    watch.last = previous;
    watch.ended = withinLimit && m_job.exitStatus().has_value();
    watch.exitedWithZero = watch.ended && m_job.exitStatus()->succeeded();
    watch.exit = m_job.exitStatus();
    watch.runTime = std::chrono::duration_cast<std::chrono::milliseconds>(exited - started);
    if (m_stoppedAt)
        watch.afterStop = std::chrono::duration_cast<std::chrono::milliseconds>(exited - *m_stoppedAt);
    watch.errorOutput = m_job.standardError().text();
    return watch;
}
