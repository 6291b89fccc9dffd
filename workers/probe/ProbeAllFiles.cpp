#include "ProbeAllFiles.h"

#include "CMediaProbe.h"
#include "MediaRecord.h"
#include "SharedBlock.h"
#include "WideText.h"

#include <atomic>

namespace {

// The parent may give up on the load: the block is then gone and the walk ends.
bool Report(const MediaRecord& record, bool loaded)
{
    const std::unique_ptr<SharedBlock> block = SharedBlock::Open(kProbeProgressBlockName);
    ProbeProgressBlock* progress = block ? block->as<ProbeProgressBlock>() : nullptr;
    if (!progress)
        return false;
    if (loaded) {
        WriteWideField(progress->lastLoadedPath, ReadWideField(record.sourcePath));
        std::atomic_ref<int32_t>(progress->loadedCount).fetch_add(1);
    } else {
        std::atomic_ref<int32_t>(progress->failedCount).fetch_add(1);
    }
    return true;
}

} // namespace

void ProbeAllFiles(const ProbeCommandLine& commandLine, const std::string& programFolder)
{
    {
        const std::unique_ptr<SharedBlock> progress = SharedBlock::Open(kProbeProgressBlockName);
        if (!progress || !progress->as<ProbeProgressBlock>())
            return;
    }
    const std::unique_ptr<SharedBlock> records = SharedBlock::Open(kMediaRecordArrayName);
    if (!records)
        return;

    auto* bytes = static_cast<unsigned char*>(records->data());
    const std::size_t step = static_cast<std::size_t>(commandLine.workerCount);
    for (std::size_t index = static_cast<std::size_t>(commandLine.workerIndex);
         (index + 1) * kMediaRecordSpacing <= records->size(); index += step) {
        auto& record = *reinterpret_cast<MediaRecord*>(bytes + index * kMediaRecordSpacing);
        const std::u16string sourcePath = ReadWideField(record.sourcePath);
        if (sourcePath.empty())
            break;
        bool loaded = false;
        try {
            CMediaProbe probe(programFolder, commandLine.thumbnailFolder);
            loaded = probe.ProbeFile(sourcePath, record);
        } catch (...) {
            // One file that breaks the probe fails alone; the walk goes on.
            loaded = false;
        }
        if (!loaded)
            record.failed = 1;
        record.done = 1;
        if (!Report(record, loaded))
            break;
    }
}
