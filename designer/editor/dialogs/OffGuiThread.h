#pragma once

#include "controls/helpers/ScopedWaitCursor.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <future>
#include <utility>

// Runs slow media work on a thread of its own under the wait cursor; the windows keep
// painting meanwhile, but take no input until the result is there.
template <typename Work> auto WaitOffGuiThread(Work work)
{
    auto future = std::async(std::launch::async, std::move(work));
    {
        const ScopedWaitCursor waitCursor;
        while (future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    return future.get();
}
