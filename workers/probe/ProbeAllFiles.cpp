#include "workers/probe/ProbeAllFiles.h"

#include "common/FailureLine.h"
#include "common/MediaRecordArray.h"
#include "common/ProbeFailureLine.h"
#include "common/WorkerBlockView.h"
#include "platform/WideText.h"
#include "workers/probe/CMediaProbe.h"

#include <atomic>

namespace {

// The parent may give up on the load: the block is then gone and the walk ends.
bool Report(const MediaRecord& record, bool loaded)
{
    const WorkerBlockView<ProbeProgressBlock> progress(kProbeProgressBlockName);
    if (!progress)
        return false;
    if (loaded) {
        progress.storeText(&ProbeProgressBlock::lastLoadedPath, ReadWideField(record.sourcePath));
        progress.add(&ProbeProgressBlock::loadedCount, 1);
    } else {
        progress.add(&ProbeProgressBlock::failedCount, 1);
    }
    return true;
}

WorkerExitCode NoBlock(const char* name)
{
    WriteFailureLine(std::string("no block \"") + name + "\"");
    return WorkerExitCode::NoBlock;
}

} // namespace

WorkerExitCode ProbeAllFiles(const ProbeCommandLine& commandLine, const std::string& programFolder)
{
    if (!WorkerBlockView<ProbeProgressBlock>(kProbeProgressBlockName))
        return NoBlock(kProbeProgressBlockName);
    // The records stay mapped for the whole walk: each record is this worker's alone.
    const std::unique_ptr<MediaRecordArray> records = MediaRecordArray::Open(kMediaRecordArrayName);
    if (!records)
        return NoBlock(kMediaRecordArrayName);

    const std::size_t step = static_cast<std::size_t>(commandLine.workerCount);
    for (std::size_t index = static_cast<std::size_t>(commandLine.workerIndex); records->record(index); index += step) {
        MediaRecord& record = *records->record(index);
        const std::u16string sourcePath = ReadWideField(record.sourcePath);
        if (sourcePath.empty())
            break;
        bool loaded = false;
        std::string reason;
        try {
            CMediaProbe probe(programFolder, commandLine.thumbnailFolder);
            loaded = probe.ProbeFile(sourcePath, record);
            reason = probe.failureReason();
        } catch (...) {
            // One file that breaks the probe fails alone; the walk goes on.
            reason = "the file broke the probe: " + HandledExceptionText();
            loaded = false;
        }
        if (!loaded) {
            record.failed = 1;
            if (!reason.empty())
                WriteProbeFailureLine(index + 1, reason);
        }
        // Done goes last: a parent that sees it, while the walk goes on, sees the record whole.
        std::atomic_ref<uint8_t>(record.done).store(1, std::memory_order_release);
        if (!Report(record, loaded))
            break;
    }
    return WorkerExitCode::Done;
}
