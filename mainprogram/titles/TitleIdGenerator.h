#pragma once

#include "mainprogram/titles/TitleId.h"

#include <memory>

// Hands out title ids: positive 32-bit numbers unique among the ids still held. Ids count
// upwards, so a removed title's id comes back only after the counter has wrapped, and a
// block or file named after it by an earlier worker is not met again soon.
class TitleIdGenerator {
public:
    TitleIdGenerator();
    TitleId Acquire();

private:
    std::shared_ptr<TitleId::Pool> m_pool;
};
