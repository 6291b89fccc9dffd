/*
 * Picks the next free id from a pool it shares with the ids, so an id may outlive its generator.
 */
#include "mainprogram/titles/TitleIdGenerator.h"

#include <limits>

TitleIdGenerator::TitleIdGenerator()
    : m_pool(std::make_shared<TitleId::Pool>())
{
}

TitleId TitleIdGenerator::Acquire()
{
    TitleId::Pool& pool = *m_pool;
    // After 2147483647 comes 1, so 0 keeps meaning no id.
    while (pool.held.contains(pool.next))
        pool.next = pool.next == std::numeric_limits<int32_t>::max() ? 1 : pool.next + 1;
    const int32_t value = pool.next;
    pool.held.insert(value);
    pool.next = value == std::numeric_limits<int32_t>::max() ? 1 : value + 1;
    return TitleId(m_pool, value);
}
