#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

// The identity of one title: printed in decimal it names the title's converted file, its
// conversion block and its entries in the job and menu project files. The id is given
// back to its generator when the object goes away.
class TitleId {
public:
    TitleId() = default;
    ~TitleId();
    TitleId(TitleId&& other) noexcept;
    TitleId& operator=(TitleId&& other) noexcept;
    TitleId(const TitleId&) = delete;
    TitleId& operator=(const TitleId&) = delete;

    // 0 for an object that holds no id.
    int32_t value() const { return m_value; }
    // The same id, held by this object alone: the copy gives nothing back, so it may go on any thread.
    TitleId unheldCopy() const { return TitleId(nullptr, m_value); }
    std::string text() const { return std::to_string(m_value); }

private:
    friend class TitleIdGenerator;
    struct Pool {
        std::set<int32_t> held;
        int32_t next = 1;
    };

    TitleId(std::shared_ptr<Pool> pool, int32_t value);
    void release();

    std::shared_ptr<Pool> m_pool;
    int32_t m_value = 0;
};
