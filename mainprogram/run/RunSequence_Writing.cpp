// The image or the discs, copy after copy, and what the writer's failure asks or says.
#include "mainprogram/run/RunSequence.h"

#include "common/DiscWriterBlock.h"
#include "common/EncodingRecord.h"
#include "jobs/DiscWriterJob.h"
#include "jobs/DiscWriterStage.h"
#include "mainprogram/run/RunWorkerOrders.h"
#include "platform/DiskFull.h"

namespace {

// The words of an image writer's reason that say no new try on that disk can make the image:
// the disk is full, its quota is used up, the image met the largest file of its FAT driver, or
// the disk refuses the write or does not do it. Only the words after the image's name count, which a person chose.
std::optional<std::string> ImageDiskRefusal(const std::string& reason, const std::string& isoPath)
{
    const std::size_t named = reason.rfind(isoPath);
    const std::string said = named == std::string::npos ? reason : reason.substr(named + isoPath.size());
    const std::optional<WriteFailure> failure = WriteFailureToldIn(said);
    if (!failure || failure->retryCanHelp())
        return std::nullopt;
    return failure->reason();
}

} // namespace

void RunSequence::startWriting()
{
    m_stage = RunStage::Writing;
    const bool image = m_plan.outputMode == OutputToImage;
    if (!m_writingStage) {
        m_writingStage = std::make_unique<DiscWriterStage>(m_plan.discWriterBlockName);
    } else if (!image && !confirmed(m_questions.confirmNextCopy(m_writingStage->nextCopyNumber()))) {
        finish(RunResult::Stopped);
        return;
    }
    // An older image of that name stays until the new one replaces it whole.
    if (image)
        m_plan.files.notePendingNames(m_plan.isoPath);
    m_writer.reset();
    m_writer = std::make_unique<DiscWriterJob>(m_plan.programFolder, DiscWriterOrders(m_plan, m_outputs.dvdFolder()),
                                               *m_writingStage);
    m_writer->setTimings(m_timings);
    if (!m_writer->start())
        finish(RunResult::WritingFailed, m_writer->failureReason());
}

void RunSequence::pollWriting()
{
    if (!m_writer->poll())
        return;
    // A writer that was killed had no time to take its unfinished image away.
    if (m_writer->outcome() != WorkerOutcome::Done && m_plan.outputMode == OutputToImage)
        m_plan.files.removePending(m_plan.isoPath);
    if (m_stopping && m_writer->outcome() != WorkerOutcome::Done) {
        finish(RunResult::Stopped);
        return;
    }
    switch (m_writer->outcome()) {
    case WorkerOutcome::Done:
        if (m_plan.outputMode != OutputToDisc || m_writingStage->discCount() >= m_plan.copyCount)
            finish(RunResult::Completed);
        else if (m_stopping)
            finish(RunResult::Stopped);
        else
            startWriting();
        break;
    case WorkerOutcome::Stopped:
        finish(RunResult::Stopped);
        break;
    default: {
        const std::string reason = WorkerFailureReason(*m_writer);
        // Only a disc the writer counted and then reported failed in its block.
        if (m_writer->outcome() == WorkerOutcome::Failed && m_writer->state().failed == 1)
            m_writingStage->discountFailedDisc();
        // A full disk, a used quota, or a FAT disk that holds no larger file, makes no image
        // however often it is tried: the end says so, and asks nothing.
        if (m_plan.outputMode == OutputToImage) {
            if (const std::optional<std::string> why = ImageDiskRefusal(reason, m_plan.isoPath)) {
                finish(RunResult::WritingFailed, "The image \"" + m_plan.isoPath + "\" was not made: " + *why + ".");
                break;
            }
        }
        // An image run has no burner to ask about: however its writer ended, the image was not made.
        const int32_t stage
            = m_plan.outputMode == OutputToImage ? DiscWriterFailedMakingImage : m_writer->state().failureStage;
        // The question told the reason: No ends the run as Stop does.
        if (confirmed(m_questions.confirmRetry(stage, reason)))
            startWriting();
        else
            finish(RunResult::Stopped);
        break;
    }
    }
}

// A stop that came while the question was open wins over its Yes.
bool RunSequence::confirmed(bool answer) const
{
    return answer && !m_stopping;
}
