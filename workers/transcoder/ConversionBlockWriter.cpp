#include "workers/transcoder/ConversionBlockWriter.h"

#include "common/TerminationRequest.h"
#include "common/WorkerBlockView.h"

#include <algorithm>
#include <cstring>

namespace {

// Below 100 until the end: 100 is the parent's sign that the title is done.
constexpr double kHighestProgress = 99.9;

} // namespace

ConversionBlockWriter::ConversionBlockWriter(std::string blockName)
    : m_blockName(std::move(blockName))
{
}

bool ConversionBlockWriter::parentPresent() const
{
    return static_cast<bool>(WorkerBlockView<ConversionBlock>(m_blockName));
}

void ConversionBlockWriter::setProgress(double percent)
{
    if (m_image.finished || !(percent > m_image.percent))
        return;
    m_image.percent = std::min(percent, kHighestProgress);
}

void ConversionBlockWriter::finish(bool failed)
{
    m_image.finished = 1;
    m_image.failed = failed ? 1 : 0;
}

bool ConversionBlockWriter::WriteConversionBlock()
{
    return write(false);
}

void ConversionBlockWriter::publishDone()
{
    finish(false);
    write(true);
}

bool ConversionBlockWriter::write(bool evenWhenStopped)
{
    const WorkerBlockView<ConversionBlock> block(m_blockName);
    // A termination signal stops as the parent's stop does.
    if (!block || (!evenWhenStopped && (block.load(&ConversionBlock::stopRequest) != 0 || TerminationRequested()))
        || block.load(&ConversionBlock::failed) != 0)
        return false;
    if (m_image.finished || m_image.percent > 100.0)
        m_image.percent = 100.0;
    if (m_written && std::memcmp(&m_image, &m_lastWritten, sizeof m_image) == 0)
        return true;
    // Field by field: stopRequest is the parent's, and may be set at any moment. Finished
    // goes last, so a parent that sees it sees the percent and failed of the end too.
    block.store(&ConversionBlock::percent, m_image.percent);
    block.store(&ConversionBlock::failed, m_image.failed);
    block.store(&ConversionBlock::finished, m_image.finished);
    m_lastWritten = m_image;
    m_written = true;
    return true;
}
