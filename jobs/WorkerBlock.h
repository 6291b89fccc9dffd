#pragma once

#include "platform/SharedBlock.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

// The parent's side of one worker block: it creates the block, reads the worker's image
// of it, and keeps the last image read once the block is closed.
template <typename Layout> class WorkerBlock {
public:
    // A zero-filled block; false when it cannot be made. A block this one still holds
    // closes first, so that it gives up its name.
    bool create(const std::string& name)
    {
        m_block.reset();
        m_block = SharedBlock::Create(name, sizeof(Layout), &m_refusal);
        m_image = Layout{};
        return m_block != nullptr;
    }
    // After a create() that failed: a living creator holds a block of that name.
    bool inUse() const { return m_refusal == SharedBlockRefusal::InUse; }
    bool isOpen() const { return m_block != nullptr; }
    // The block itself, for the fields the parent writes; null once closed.
    Layout* live() const { return m_block ? m_block->as<Layout>() : nullptr; }
    // The block as it stands now, or the last image once closed.
    const Layout& read()
    {
        if (const Layout* block = live())
            std::memcpy(&m_image, block, sizeof(Layout));
        return m_image;
    }
    const Layout& image() const { return m_image; }
    // The worker learns from the missing name that its parent gave up.
    void close()
    {
        read();
        m_block.reset();
    }

    // The worker reads the field while this process writes it.
    template <typename Field> static void Store(Field& field, std::type_identity_t<Field> value)
    {
        std::atomic_ref<Field>(field).store(value, std::memory_order_release);
    }

private:
    std::unique_ptr<SharedBlock> m_block;
    SharedBlockRefusal m_refusal = SharedBlockRefusal::None;
    Layout m_image{};
};

// Why a job cannot have its block while another living process holds one of that name.
inline std::string BlockInUseText(const std::string& name)
{
    return "the block \"" + name + "\" is in use";
}

// The same as a sentence of its own, after a fixed message.
inline std::string BlockInUseSentence(const std::string& name)
{
    return "The block \"" + name + "\" is in use.";
}
