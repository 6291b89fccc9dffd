#include "ConversionBlockWriter.h"

#include "SharedBlock.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// Below 100 until the end: 100 is the parent's sign that the title is done.
constexpr double HighestProgress = 99.9;

} // namespace

ConversionBlockWriter::ConversionBlockWriter(std::string blockName) : m_blockName(std::move(blockName)) {}

void ConversionBlockWriter::setProgress(double percent)
{
    if (m_image.finished || !(percent > m_image.percent))
        return;
    m_image.percent = std::min(percent, HighestProgress);
}

void ConversionBlockWriter::finish(bool failed)
{
    m_image.finished = 1;
    m_image.failed = failed ? 1 : 0;
}

bool ConversionBlockWriter::WriteConversionBlock()
{
    const auto block = SharedBlock::Open(m_blockName);
    ConversionBlock* shared = block ? block->as<ConversionBlock>() : nullptr;
    if (!shared)
        return false;
    // The parent may write stopRequest at any moment.
    if (std::atomic_ref<int32_t>(shared->stopRequest).load() != 0 || std::atomic_ref<int32_t>(shared->failed).load() != 0)
        return false;
    if (m_image.finished || m_image.percent > 100.0)
        m_image.percent = 100.0;
    if (m_written && std::memcmp(&m_image, &m_lastWritten, sizeof m_image) == 0)
        return true;
    std::memcpy(shared, &m_image, sizeof m_image);
    m_lastWritten = m_image;
    m_written = true;
    return true;
}
