/*
 * Runs one load of source files from paths to titles. The constructor sorts the paths into refused
 * and probed ones, start() hands the probed ones to the workers, and poll() or cancel() ends the
 * load once. Ending turns the shared records into titles and failures, releases the probe, and
 * starts a side task that writes the report. After that finish() hands the result over. The report
 * counter and its mutex are shared by all loads, because each of them writes the same report.
 */
#include "mainprogram/load/SourceFileLoad.h"

#include "common/MediaRecordArray.h"
#include "jobs/ProbeLoad.h"
#include "mainprogram/load/CMediaInfoReader.h"
#include "mainprogram/startup/WorkFolders.h"
#include "mainprogram/titles/TitleIdGenerator.h"
#include "media/ThumbnailName.h"
#include "menuproject/MenuProjectUpkeep.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "platform/FileFacts.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

namespace {

// The newest load's report, and the writes of the reports, one at a time.
std::atomic<unsigned> g_newestReport{0};
std::mutex g_reportWrite;

// Call it only for a real fault: whatever is not TooLong, even None, comes out as PathNotUtf8.
LoadFailureKind RefusalKind(RecordPathFault fault)
{
    return fault == RecordPathFault::TooLong ? LoadFailureKind::PathTooLong : LoadFailureKind::PathNotUtf8;
}

std::string ThumbnailPath(const MediaRecord& media)
{
    return Utf8FromWide(ReadWideField(media.thumbnailPath));
}

} // namespace

SourceFileLoad::SourceFileLoad(std::string programFolder, std::string tempFolder, std::vector<std::string> sourcePaths,
                               int rowsHeld)
    : m_programFolder(std::move(programFolder))
    , m_tempFolder(std::move(tempFolder))
    , m_rowsHeld(rowsHeld)
{
    m_timings.silenceLimit = kSilenceLimit;
    // Every file the probe loads gets a thumbnail in the temp folder, whose path its record holds.
    const bool thumbnailsFit = ThumbnailFolderFits(m_tempFolder, kMediaPathUnits - 1);
    // A path's own fault is checked first, so a path that is too long is reported as such even
    // when the temp folder does not fit either. Both lists keep the order of the input.
    for (std::string& path : sourcePaths) {
        const RecordPathFault fault = CheckRecordPath(path);
        if (fault != RecordPathFault::None)
            m_refused.push_back({std::move(path), RefusalKind(fault)});
        else if (!thumbnailsFit)
            m_refused.push_back({std::move(path), LoadFailureKind::TempFolderTooLong});
        else
            m_probedPaths.push_back(std::move(path));
    }
}

SourceFileLoad::~SourceFileLoad() = default;

bool SourceFileLoad::start()
{
    m_probe = std::make_unique<ProbeLoad>(m_programFolder, m_tempFolder, m_probedPaths);
    m_probe->setTimings(m_timings);
    if (m_probe->start())
        return true;
    // The reason is copied before the reset destroys the probe that holds it. With no probe left,
    // poll() keeps returning false and cancel() does nothing.
    m_failureReason = m_probe->failureReason();
    // A worker that did start takes the closing blocks as the load giving up.
    m_probe.reset();
    return false;
}

bool SourceFileLoad::poll(TitleIdGenerator& titleIds)
{
    // A poll after the end answers at once, so the titles are made and the report started only
    // once.
    if (m_ended)
        return true;
    if (!m_probe || !m_probe->poll())
        return false;
    end(titleIds, false);
    return true;
}

void SourceFileLoad::cancel(TitleIdGenerator& titleIds)
{
    if (m_ended || !m_probe)
        return;
    // The workers are given up before end(), which reads their records and then releases the
    // probe.
    m_probe->abandon();
    end(titleIds, true);
}

void SourceFileLoad::end(TitleIdGenerator& titleIds, bool cancelled)
{
    m_ended = true;
    // Has to come before the report starts, because the task copies the finished failure list.
    // With that copy, finish() may move the result out while the report is still being written.
    makeTitles(titleIds, cancelled);
    // Only the newest load's report stands, whichever is written last.
    const unsigned report = ++g_newestReport;
    m_report = SideTasks::Start([folder = m_programFolder, failures = m_result.failures, report](std::stop_token) {
        CMediaInfoReader reader;
        // Built before the lock is taken, so a failed file on a slow disk does not hold up the
        // report of another load.
        const TiXmlDocument document = LoadFailureReportDocument(failures, reader);
        const std::lock_guard lock(g_reportWrite);
        // Compared under the lock: once report 2 is numbered, a report 1 that gets here skips its
        // write, and one already writing is overwritten by 2 afterwards.
        if (report == g_newestReport)
            SaveXmlFile(document, folder + kLoadFailureReportName);
    });
}

bool SourceFileLoad::reportWritten() const
{
    // m_ended tells a report that is finished from one that has not been started.
    return m_ended && !m_report.running();
}

// Treats file i as belonging to worker i % workers, taken in rising order, so the first unfinished
// file of each worker is the one it was held on. With 3 workers, worker 1 has files 1, 4 and 7; if
// 1 is done and 4 is not, only 4 is looked at.
std::vector<bool> SourceFileLoad::silentFiles() const
{
    const MediaRecordArray& records = *m_probe->records();
    // Should the worker count be 0, the files are still walked as those of a single worker.
    const std::size_t workers = std::max<std::size_t>(m_probe->workerCount(), 1);
    std::vector<std::size_t> held;
    for (std::size_t worker = 0; worker < workers; ++worker) {
        for (std::size_t index = worker; index < m_probedPaths.size(); index += workers) {
            const MediaRecord& record = *records.record(index);
            if (record.done == 0 && record.failed == 0) {
                held.push_back(index);
                break;
            }
        }
    }
    std::vector<std::string> paths;
    for (const std::size_t index : held)
        paths.push_back(m_probedPaths[index]);
    const std::vector<std::optional<bool>> looks = AreRegularFilesWithin(paths, kDiskLookLimit);
    std::vector<bool> silent(m_probedPaths.size(), false);
    // The looks stand in the order of held. Only a look without an answer marks the file silent;
    // an answer of false means the disk did respond.
    for (std::size_t look = 0; look < held.size(); ++look)
        silent[held[look]] = !looks[look].has_value();
    return silent;
}

ProbeProgressBlock SourceFileLoad::progress()
{
    // The probe is also gone once the load has ended, so the counts are zeros again from then on.
    if (!m_probe)
        return ProbeProgressBlock{};
    return m_probe->progress();
}

void SourceFileLoad::makeTitles(TitleIdGenerator& titleIds, bool cancelled)
{
    SourceLoadResult& result = m_result;
    TiXmlDocument titleList;
    const std::string titleListPath = TitleListPath(m_programFolder);
    LoadXmlFile(titleListPath, titleList);

    const MediaRecordArray* records = m_probe ? m_probe->records() : nullptr;
    const std::vector<bool> silent = records ? silentFiles() : std::vector<bool>();
    // Counts the rows already in the list too: with 97 held, two new videos fit and a third is
    // reported as ListFull.
    int rows = m_rowsHeld;
    for (std::size_t index = 0; index < m_probedPaths.size(); ++index) {
        const MediaRecord& shared = *records->record(index);
        const std::string& sourcePath = m_probedPaths[index];
        // A silent disk takes precedence over leaving the load, so a held file is reported as
        // DiskSilent even after cancel().
        if (shared.failed == 0 && shared.done == 0 && (silent[index] || cancelled)) {
            result.failures.push_back(
                {sourcePath, silent[index] ? LoadFailureKind::DiskSilent : LoadFailureKind::LoadLeft});
            continue;
        }
        if (shared.failed != 0 || shared.done == 0) {
            std::string reason = m_probe->fileFailure(index);
            if (reason.empty() && shared.done == 0)
                reason = "no probe worker finished the file";
            result.failures.push_back({sourcePath, LoadFailureKind::ProbeFailed, std::move(reason)});
            continue;
        }
        // The title keeps a copy of its own, because the shared records are reached through the
        // probe, which is released below.
        auto media = std::make_unique<MediaRecord>(PrivateMediaRecordCopy(shared));
        if (media->hasVideo == 0)
            continue;
        // Further still images join the first one's title. This comes before the row check because
        // they need no row, so they are taken even when the list is full. The duration follows the
        // number of images: 5 images give 5 seconds.
        if (media->isStillImage != 0 && result.stillTitle) {
            result.stillTitle->images.push_back({sourcePath, ThumbnailPath(*media)});
            result.stillTitle->stillDurationSeconds = static_cast<int32_t>(result.stillTitle->images.size());
            continue;
        }
        if (rows >= kMaxSourceRows) {
            result.failures.push_back({sourcePath, LoadFailureKind::ListFull});
            continue;
        }
        std::unique_ptr<SourceItem> item;
        if (media->isStillImage != 0) {
            // The thumbnail path is read here, before media is moved into the title.
            StillImagePair first{sourcePath, ThumbnailPath(*media)};
            item = SourceItem::MakeStillImage(std::move(media), titleIds.Acquire(), m_tempFolder, std::move(first));
            // The pointer stays valid when item is moved into the list, since only the owner
            // changes and not the object.
            result.stillTitle = item.get();
        } else {
            item = SourceItem::MakeVideo(std::move(media), titleIds.Acquire(), m_tempFolder);
        }
        AddTitleToMenuProject(titleList, item->titleId.value(), *item->media);
        result.titles.push_back(std::move(item));
        ++rows;
    }
    SaveXmlFile(titleList, titleListPath);

    // The paths refused in the constructor go first, followed by the failures found here in file
    // order.
    std::vector<LoadFailure> failures = m_refused;
    failures.insert(failures.end(), result.failures.begin(), result.failures.end());
    result.failures = std::move(failures);
    // Comes last, since the records and fileFailure() are read through the probe up to this point.
    m_probe.reset();
}

SourceLoadResult SourceFileLoad::finish()
{
    // Moves the titles out to the caller, so the result can be taken only once.
    return std::move(m_result);
}

std::string LoadFailureMessage(const std::string& heading, const std::vector<LoadFailure>& failures)
{
    if (failures.empty())
        return {};
    // The heading is a sentence of its own; the count follows it as one.
    const std::size_t count = failures.size();
    std::string text
        = heading + " " + std::to_string(count) + (count == 1 ? " file was" : " files were") + " not loaded:\r\n";
    // A file without a known reason, such as a failed probe that gave none, takes just its name
    // line.
    for (const LoadFailure& failure : failures) {
        text += ReadableLoadFailureName(failure) + "\r\n";
        if (const std::string reason = LoadFailureReason(failure); !reason.empty())
            text += kLoadFailureReasonIndent + reason + "\r\n";
    }
    return text;
}
