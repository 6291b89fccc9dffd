#include "mainprogram/startup/SessionSettingsCopy.h"

#include <cstring>

void SessionSettingsCopy::handOverEncoding(const EncodingRecord& encoding)
{
    const std::lock_guard lock(m_mutex);
    m_encoding = encoding;
}

void SessionSettingsCopy::handOver(const OptionsRecord& options, const EncodingRecord& encoding, bool saved)
{
    const std::lock_guard lock(m_mutex);
    m_encoding = encoding;
    // Options handed over unchanged stay as written as they were.
    if (saved || !m_options || std::memcmp(&*m_options, &options, sizeof options) != 0) {
        m_options = options;
        m_optionsSaved = saved;
    }
}

SessionSettingsCopy::Settings SessionSettingsCopy::read() const
{
    const std::lock_guard lock(m_mutex);
    return {m_encoding, m_optionsSaved ? std::nullopt : m_options};
}
