#include "mainprogram/startup/HandOverChannel.h"

#include "platform/CoreWait.h"
#include "platform/NamedLock.h"
#include "platform/PlainMessage.h"
#include "platform/RunTimeWatch.h"
#include "platform/SharedBlock.h"
#include "platform/WideText.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

namespace {

constexpr std::size_t kPathUnits = sizeof(HandOverRecord::path) / sizeof(char16_t);
constexpr int kMinimumWaitSeconds = 3;
constexpr auto kTakenCheckInterval = std::chrono::milliseconds(100);
// Each sender waits at most a few seconds for the running instance, so a turn ends soon;
// a sender stopped by its user must not hold every later start for ever.
constexpr int kTurnWaitMs = 60'000;
constexpr int kFillWaitMs = 1'000;

std::uint8_t LoadTaken(HandOverRecord& record)
{
    return std::atomic_ref<std::uint8_t>(record.taken).load();
}

void StoreTaken(HandOverRecord& record)
{
    std::atomic_ref<std::uint8_t>(record.taken).store(1);
}

// The paths a record holds; the others are named in a message.
std::vector<std::u16string> SendablePaths(const std::vector<std::string>& paths)
{
    std::vector<std::u16string> sendable;
    for (const std::string& path : paths) {
        const std::u16string wide = WideFromUtf8(path);
        if (IsValidUtf8(path) && wide.size() < kPathUnits)
            sendable.push_back(wide);
        else
            ShowPlainMessage("This path is too long to open, or not valid UTF-8:\n" + path, "Qv Discoria");
    }
    return sendable;
}

// Null when the lock stays held, or, with whyNot, when it cannot be this user's lock: then
// in the words of the instance lock's refusal, the file with what it is for and the reason.
std::unique_ptr<NamedLock> TakeLock(const std::string& name, const char* purpose, int timeoutMs, std::string& whyNot)
{
    NamedLockFailure failure;
    std::unique_ptr<NamedLock> lock = NamedLock::Create(name, true, &failure);
    if (!lock) {
        whyNot = "its lock file \"" + failure.path + "\", which " + purpose + ", cannot be used: " + failure.reason;
        return nullptr;
    }
    if (!lock->owned() && !lock->wait(timeoutMs))
        return nullptr;
    return lock;
}

constexpr char kTurnLockPurpose[] = "lets one start at a time hand its files to the running program";
constexpr char kFillLockPurpose[] = "keeps the running program from reading the hand-over block while it is filled";

} // namespace

HandOverChannel::HandOverChannel(std::string blockName)
    : m_blockName(std::move(blockName))
    , m_turnLockName(m_blockName + "_turn")
    , m_fillLockName(m_blockName + "_fill")
{
}

HandOverResult HandOverChannel::send(const std::vector<std::string>& paths, pid_t receiverProcessId) const
{
    const std::vector<std::u16string> sendable = SendablePaths(paths);
    if (sendable.empty())
        return {false, "no path to hand over"};
    if (sendable.size() > kMaxHandOverPaths)
        return {false, "more than " + std::to_string(kMaxHandOverPaths) + " files at once"};
    std::string whyNot;
    const std::unique_ptr<NamedLock> turn = TakeLock(m_turnLockName, kTurnLockPurpose, kTurnWaitMs, whyNot);
    if (!turn)
        return {false, whyNot.empty() ? "other starts were still handing their files over" : whyNot};

    std::unique_ptr<NamedLock> fill = TakeLock(m_fillLockName, kFillLockPurpose, kFillWaitMs, whyNot);
    if (!fill)
        return {false, whyNot.empty() ? "the hand-over block is in use" : whyNot};
    const std::size_t count = sendable.size();
    const std::unique_ptr<SharedBlock> block = SharedBlock::Create(m_blockName, (count + 1) * sizeof(HandOverRecord));
    if (!block)
        return {false, "the hand-over block cannot be made"};
    auto* records = static_cast<HandOverRecord*>(block->data());
    for (std::size_t i = 0; i < count; ++i)
        WriteWideField(records[i].path, sendable[i]);
    fill.reset();

    const std::chrono::seconds longestWait(std::max<std::size_t>(count, kMinimumWaitSeconds));
    // The receiver's main thread, which polls the block, is the one whose time counts.
    RunTimeWatch receiver(
        [receiverProcessId](pid_t threadId) { return CoreWait::OfThread(receiverProcessId, threadId); });
    receiver.start(std::chrono::steady_clock::now(), receiverProcessId);
    while (LoadTaken(records[count]) == 0) {
        if (receiver.reached(std::chrono::steady_clock::now(), longestWait))
            break;
        std::this_thread::sleep_for(kTakenCheckInterval);
    }
    if (LoadTaken(records[count]) != 0)
        return {true, {}};
    // The receiver reads under the fill lock: once this side holds it, either the paths
    // were taken meanwhile or no poll will find them.
    fill = TakeLock(m_fillLockName, kFillLockPurpose, kFillWaitMs, whyNot);
    if (fill && LoadTaken(records[count]) != 0)
        return {true, {}};
    if (fill)
        std::memset(records[0].path, 0, sizeof records[0].path);
    return {false, "the running Qv Discoria did not take them in time"};
}

std::vector<std::string> HandOverChannel::take() const
{
    const std::unique_ptr<NamedLock> fill = NamedLock::Create(m_fillLockName, true);
    if (!fill || !fill->owned())
        return {};
    const std::unique_ptr<SharedBlock> block
        = SharedBlock::Open(m_blockName, {sizeof(HandOverRecord), kMaxHandOverPaths + 1});
    if (!block)
        return {};
    auto* records = static_cast<HandOverRecord*>(block->data());
    const std::size_t count = block->size() / sizeof(HandOverRecord);
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < count; ++i) {
        const std::u16string path = ReadWideField(records[i].path);
        if (path.empty()) {
            if (!paths.empty())
                StoreTaken(records[i]);
            break;
        }
        paths.push_back(Utf8FromWide(path));
        std::memset(records[i].path, 0, sizeof records[i].path);
    }
    return paths;
}
