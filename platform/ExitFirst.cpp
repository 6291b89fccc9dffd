#include "platform/ExitFirst.h"

#include <atomic>

namespace {

std::atomic<void (*)()> g_work = nullptr;

} // namespace

void ExitFirst::Set(void (*work)())
{
    g_work = work;
}

void ExitFirst::Run()
{
    if (void (*const work)() = g_work.exchange(nullptr))
        work();
}
