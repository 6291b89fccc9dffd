#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

// Hands items from one stage's thread to the next. A full queue holds the producer back,
// so a fast stage never piles up frames in memory; cancel() wakes both sides at once.
template <typename Item> class BoundedQueue {
public:
    explicit BoundedQueue(std::size_t capacity)
        : m_capacity(capacity ? capacity : 1)
    {
    }

    // False, item dropped, once the queue was cancelled.
    bool push(Item item)
    {
        std::unique_lock lock(m_mutex);
        m_notFull.wait(lock, [this] { return m_cancelled || m_items.size() < m_capacity; });
        if (m_cancelled)
            return false;
        m_items.push_back(std::move(item));
        m_notEmpty.notify_one();
        return true;
    }

    // False when the queue was cancelled, or closed and emptied.
    bool pop(Item& item)
    {
        std::unique_lock lock(m_mutex);
        m_notEmpty.wait(lock, [this] { return m_cancelled || m_closed || !m_items.empty(); });
        if (m_cancelled || m_items.empty())
            return false;
        item = std::move(m_items.front());
        m_items.pop_front();
        m_notFull.notify_one();
        return true;
    }

    // No more items will come; the consumer still takes those queued.
    void close()
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_notEmpty.notify_all();
    }

    // Both sides give up at once; queued items are dropped.
    void cancel()
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        m_items.clear();
        m_notEmpty.notify_all();
        m_notFull.notify_all();
    }

private:
    const std::size_t m_capacity;
    std::mutex m_mutex;
    std::condition_variable m_notEmpty;
    std::condition_variable m_notFull;
    std::deque<Item> m_items;
    bool m_closed = false;
    bool m_cancelled = false;
};
