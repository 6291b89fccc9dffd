/*
 * Keeps one mutex-guarded copy of the settings, which the window replaces and any thread reads.
 */
#include "mainprogram/startup/SessionSettingsCopy.h"

void SessionSettingsCopy::handOverEncoding(const EncodingRecord& encoding)
{
    // Options and their saved mark stay as the last handOver left them.
    const std::lock_guard lock(m_mutex);
    m_encoding = encoding;
}

void SessionSettingsCopy::handOver(const OptionsRecord& options, const EncodingRecord& encoding, bool saved)
{
    const std::lock_guard lock(m_mutex);
    m_encoding = encoding;
    m_options = options;
    m_optionsSaved = saved;
}

SessionSettingsCopy::Settings SessionSettingsCopy::read() const
{
    const std::lock_guard lock(m_mutex);
    // The result is built before the lock goes, so both parts match.
    return {m_encoding, m_optionsSaved ? std::nullopt : m_options};
}
