#include "platform/ExitFirst.h"

#include <mutex>
#include <utility>

namespace {

// Held while the work runs: a second caller waits until it is done, and finds nothing left.
std::mutex g_running;
void (*g_work)() = nullptr;

} // namespace

void ExitFirst::Set(void (*work)())
{
    const std::lock_guard lock(g_running);
    g_work = work;
}

void ExitFirst::Run()
{
    const std::lock_guard lock(g_running);
    if (void (*const work)() = std::exchange(g_work, nullptr))
        work();
}
