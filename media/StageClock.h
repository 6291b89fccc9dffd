#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>

// Busy time of the stages of a conversion, kept only once switched on (the worker does so
// for a bench), so that the stage that sets the pace shows. A scope charges the wall time
// it spans to its stage, less the time of the scopes opened inside it on the same thread;
// time in an Idle scope (a wait on the next stage) is charged to none.
enum class Stage { Read, Decode, Filter, Encode, Sound, Mux, Idle };

class StageClock {
public:
    static constexpr int kStages = static_cast<int>(Stage::Idle);

    static void switchOn() { s_on.store(true, std::memory_order_relaxed); }
    static bool on() { return s_on.load(std::memory_order_relaxed); }
    // Busy seconds of every scope of the stage that has ended.
    static double seconds(Stage stage);
    static const char* name(Stage stage);

    class Scope {
    public:
        explicit Scope(Stage stage);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        using Clock = std::chrono::steady_clock;
        void charge(Clock::time_point now);

        Stage m_stage;
        bool m_counted;
        Scope* m_outer = nullptr;
        Clock::time_point m_since;
    };

private:
    static std::atomic<bool> s_on;
    static std::array<std::atomic<int64_t>, kStages> s_nanoseconds;
};
