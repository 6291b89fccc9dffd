/*
 * Shares a thread's wall time among the scopes open on it, charging just the innermost. Scopes
 * link outwards through m_outer, so they must close in reverse order of opening, on the thread
 * that opened them. The totals are shared atomics.
 */
#include "media/StageClock.h"

namespace {

thread_local StageClock::Scope* t_innermost = nullptr;

} // namespace

std::atomic<bool> StageClock::s_on{false};
std::array<std::atomic<int64_t>, StageClock::kStages> StageClock::s_nanoseconds{};

double StageClock::seconds(Stage stage)
{
    return s_nanoseconds[static_cast<int>(stage)].load(std::memory_order_relaxed) / 1e9;
}

const char* StageClock::name(Stage stage)
{
    static constexpr std::array<const char*, kStages + 1> kNames{"read",  "decode", "filter", "encode",
                                                                 "sound", "mux",    "idle"};
    return kNames[static_cast<int>(stage)];
}

StageClock::Scope::Scope(Stage stage)
    : m_stage(stage)
    , m_counted(on())
{
    if (!m_counted)
        return;
    m_since = Clock::now();
    m_outer = t_innermost;
    // Read open from 0 to 9 ms with Sound inside from 3 to 5 is charged 3 + 4 = 7 ms.
    if (m_outer)
        m_outer->charge(m_since);
    t_innermost = this;
}

StageClock::Scope::~Scope()
{
    if (!m_counted)
        return;
    const Clock::time_point now = Clock::now();
    charge(now);
    t_innermost = m_outer;
    if (m_outer)
        m_outer->m_since = now;
}

void StageClock::Scope::charge(Clock::time_point now)
{
    // Idle equals kStages, one past the last total, so it must not index the array.
    if (m_stage != Stage::Idle)
        s_nanoseconds[static_cast<int>(m_stage)].fetch_add(
            std::chrono::duration_cast<std::chrono::nanoseconds>(now - m_since).count(), std::memory_order_relaxed);
    m_since = now;
}
