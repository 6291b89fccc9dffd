#include "mainprogram/load/SourceFileLoad.h"

#include "common/MediaRecordArray.h"
#include "jobs/ProbeLoad.h"
#include "mainprogram/titles/TitleIdGenerator.h"
#include "media/ThumbnailName.h"
#include "menuproject/MenuProjectUpkeep.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

#include <utility>

namespace {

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
    m_failureReason = m_probe->failureReason();
    // A worker that did start takes the closing blocks as the load giving up.
    m_probe.reset();
    return false;
}

bool SourceFileLoad::poll(TitleIdGenerator& titleIds, CMediaInfoReader& reader)
{
    if (!m_reportStarted) {
        if (!m_probe || !m_probe->poll())
            return false;
        makeTitles(titleIds);
        m_report = SideAnswer<bool>([folder = m_programFolder, failures = m_result.failures, &reader] {
            WriteLoadFailureReport(folder, failures, reader);
            return true;
        });
        m_reportStarted = true;
    }
    // Taken once written.
    m_report.take();
    return !m_report.valid();
}

ProbeProgressBlock SourceFileLoad::progress()
{
    if (!m_probe)
        return ProbeProgressBlock{};
    return m_probe->progress();
}

void SourceFileLoad::makeTitles(TitleIdGenerator& titleIds)
{
    SourceLoadResult& result = m_result;
    TiXmlDocument titleList;
    const std::string titleListPath = TitleListPath(m_programFolder);
    LoadXmlFile(titleListPath, titleList);

    const MediaRecordArray* records = m_probe ? m_probe->records() : nullptr;
    int rows = m_rowsHeld;
    for (std::size_t index = 0; index < m_probedPaths.size(); ++index) {
        const MediaRecord& shared = *records->record(index);
        const std::string& sourcePath = m_probedPaths[index];
        if (shared.failed != 0 || shared.done == 0) {
            std::string reason = m_probe->fileFailure(index);
            if (reason.empty() && shared.done == 0)
                reason = "no probe worker finished the file";
            result.failures.push_back({sourcePath, LoadFailureKind::ProbeFailed, std::move(reason)});
            continue;
        }
        auto media = std::make_unique<MediaRecord>(PrivateMediaRecordCopy(shared));
        if (media->hasVideo == 0)
            continue;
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
            StillImagePair first{sourcePath, ThumbnailPath(*media)};
            item = SourceItem::MakeStillImage(std::move(media), titleIds.Acquire(), m_tempFolder, std::move(first));
            result.stillTitle = item.get();
        } else {
            item = SourceItem::MakeVideo(std::move(media), titleIds.Acquire(), m_tempFolder);
        }
        AddTitleToMenuProject(titleList, item->titleId.value(), *item->media);
        result.titles.push_back(std::move(item));
        ++rows;
    }
    SaveXmlFile(titleList, titleListPath);

    std::vector<LoadFailure> failures = m_refused;
    failures.insert(failures.end(), result.failures.begin(), result.failures.end());
    result.failures = std::move(failures);
    m_probe.reset();
}

SourceLoadResult SourceFileLoad::finish()
{
    m_report.wait();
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
    for (const LoadFailure& failure : failures) {
        text += ReadableLoadFailureName(failure) + "\r\n";
        if (const std::string reason = LoadFailureReason(failure); !reason.empty())
            text += kLoadFailureReasonIndent + reason + "\r\n";
    }
    return text;
}
