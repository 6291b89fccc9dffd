/*
 * Passes a short text from an ending program to a later start through a named shared block.
 * Publish fills the block and returns the object that owns it; Read opens the block, checks who
 * wrote it and copies the text out. The process id doubles as the ready mark, so its place in the
 * order of writes and reads matters.
 */
#include "mainprogram/startup/EndingNotice.h"

#include "platform/SharedBlock.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include <unistd.h>

namespace {

constexpr char kEndingNoticeBlockName[] = "QvDiscoria_V4.0_Ending";

struct EndingNoticeRecord {
    int32_t processId; // set last, once the text is whole
    char awaited[1020]; // UTF-8, ended by a zero byte
};

} // namespace

EndingNotice::EndingNotice(std::unique_ptr<SharedBlock> block)
    : m_block(std::move(block))
{
}

EndingNotice::~EndingNotice() = default;

std::unique_ptr<EndingNotice> EndingNotice::Publish(const std::string& awaited)
{
    std::unique_ptr<SharedBlock> block = SharedBlock::Create(kEndingNoticeBlockName, sizeof(EndingNoticeRecord));
    auto* record = block ? block->as<EndingNoticeRecord>() : nullptr;
    if (!record)
        return nullptr;
    // At most 1019 bytes are copied; a longer text is cut there.
    std::strncpy(record->awaited, awaited.c_str(), sizeof record->awaited - 1);
    // The release store pairs with the acquire load in Read: a reader that sees the id also sees
    // the text written before it.
    std::atomic_ref<int32_t>(record->processId).store(static_cast<int32_t>(::getpid()), std::memory_order_release);
    return std::unique_ptr<EndingNotice>(new EndingNotice(std::move(block)));
}

std::optional<std::string> EndingNotice::Read(pid_t holder)
{
    const std::unique_ptr<SharedBlock> block = SharedBlock::Open(kEndingNoticeBlockName, {sizeof(EndingNoticeRecord)});
    auto* record = block ? block->as<EndingNoticeRecord>() : nullptr;
    if (!record)
        return std::nullopt;
    const int32_t writer = std::atomic_ref<int32_t>(record->processId).load(std::memory_order_acquire);
    // A notice that an ended program left, or one still being written, is no answer.
    if (writer == 0 || (holder != 0 && writer != holder))
        return std::nullopt;
    return std::string(record->awaited, strnlen(record->awaited, sizeof record->awaited));
}
