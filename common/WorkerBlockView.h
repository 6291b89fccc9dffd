#pragma once

#include "platform/SharedBlock.h"
#include "platform/WideText.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

// A worker's side of the block its parent created. The parent writes its own fields (the
// orders, the stop flag) while the worker runs, so the worker reads and writes one field at
// a time, each atomically, and never copies a whole image back over the block. A parent
// that gives up closes its block, which takes the block's name away: the worker learns it
// by opening the block by name again.
template <typename Layout> class WorkerBlockView {
public:
    // Maps the block of that name; an empty view when there is none, or it is not a block
    // of this layout.
    explicit WorkerBlockView(std::string name)
        : m_name(std::move(name))
        , m_block(SharedBlock::Open(m_name, {sizeof(Layout)}))
        , m_fields(m_block ? m_block->as<Layout>() : nullptr)
    {
    }

    explicit operator bool() const { return m_fields != nullptr; }

    // Whether a block of this name is still there, that is whether the parent still waits.
    bool parentPresent() const { return SharedBlock::Open(m_name, {sizeof(Layout)}) != nullptr; }

    // The whole block as it reads now: the parent's orders, read once at start-up.
    Layout read() const
    {
        Layout image{};
        std::memcpy(&image, m_fields, sizeof image);
        return image;
    }

    template <typename Field> Field load(Field Layout::*field) const
    {
        return std::atomic_ref<Field>(m_fields->*field).load(std::memory_order_acquire);
    }

    template <typename Field> void store(Field Layout::*field, std::type_identity_t<Field> value) const
    {
        std::atomic_ref<Field>(m_fields->*field).store(value, std::memory_order_release);
    }

    // A count that more than one worker raises.
    template <typename Field> void add(Field Layout::*field, std::type_identity_t<Field> amount) const
    {
        std::atomic_ref<Field>(m_fields->*field).fetch_add(amount, std::memory_order_acq_rel);
    }

    // A text field goes in unit by unit: the parent only shows it.
    template <std::size_t Units> void storeText(char16_t (Layout::*field)[Units], std::u16string_view text) const
    {
        WriteWideField(m_fields->*field, text);
    }

private:
    std::string m_name;
    std::unique_ptr<SharedBlock> m_block;
    Layout* m_fields = nullptr;
};
