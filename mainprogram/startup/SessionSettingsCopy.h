#pragma once

#include "common/EncodingRecord.h"
#include "common/OptionsRecord.h"

#include <mutex>
#include <optional>

// The session's settings as its end would save them, copied where any thread may read them:
// the thread that takes a request to end saves them while the window's thread may be held on
// a disk. The window hands its options over whenever they may have changed; its lock is held
// for a copy alone, never across work on a disk.
class SessionSettingsCopy {
public:
    struct Settings {
        EncodingRecord encoding{};
        // The options, unless the window wrote them itself as it handed them over; none before
        // it hands any.
        std::optional<OptionsRecord> unsavedOptions;
    };

    // The encoding record as the session holds it now.
    void handOverEncoding(const EncodingRecord& encoding);
    // The options as the window would save them now, with the encoding record; saved: the
    // window has just written these options itself.
    void handOver(const OptionsRecord& options, const EncodingRecord& encoding, bool saved);
    Settings read() const;

private:
    mutable std::mutex m_mutex;
    EncodingRecord m_encoding{};
    std::optional<OptionsRecord> m_options;
    bool m_optionsSaved = false;
};
