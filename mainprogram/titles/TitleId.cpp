/*
 * Moves a title's id from object to object and gives it back to the pool when its holder is
 * destroyed or assigned over.
 */
#include "mainprogram/titles/TitleId.h"

#include <utility>

TitleId::TitleId(std::shared_ptr<Pool> pool, int32_t value)
    : m_pool(std::move(pool))
    , m_value(value)
{
}

TitleId::~TitleId()
{
    release();
}

TitleId::TitleId(TitleId&& other) noexcept
    : m_pool(std::move(other.m_pool))
    , m_value(std::exchange(other.m_value, 0))
{
}

TitleId& TitleId::operator=(TitleId&& other) noexcept
{
    if (this != &other) {
        // The id held so far goes back first; otherwise it would stay marked as held.
        release();
        m_pool = std::move(other.m_pool);
        m_value = std::exchange(other.m_value, 0);
    }
    return *this;
}

void TitleId::release()
{
    if (m_pool && m_value != 0)
        m_pool->held.erase(m_value);
    m_pool.reset();
    m_value = 0;
}
