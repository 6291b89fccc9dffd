#include "platform/NamedLock.h"

#include "platform/FileDescriptor.h"
#include "platform/Process.h"
#include "platform/SharedBlock.h"
#include "platform/tests/PlatformPeer.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PrivateProgramFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

namespace {

// A lock name of this test process; its lock file goes when the test ends.
class NamedLockTest : public testing::Test {
protected:
    ~NamedLockTest() override
    {
        std::error_code ignored;
        std::filesystem::remove("/dev/shm" + SharedBlock::ObjectName(m_name) + ".lock", ignored);
    }

    const std::string m_name = "{609F5A79-\"lock\"}-" + std::to_string(getpid());
};

} // namespace

TEST_F(NamedLockTest, TwoLocksOfOneProcessExcludeEachOther)
{
    const std::unique_ptr<NamedLock> first = NamedLock::Create(m_name, true);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->alreadyExisted());
    EXPECT_TRUE(first->owned());
    EXPECT_TRUE(std::filesystem::exists("/dev/shm" + SharedBlock::ObjectName(m_name) + ".lock"));

    std::unique_ptr<NamedLock> second = NamedLock::Create(m_name, true);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->alreadyExisted());
    EXPECT_FALSE(second->owned());
    EXPECT_FALSE(second->wait(0));

    const std::unique_ptr<NamedLock> look = NamedLock::Create(m_name, false);
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(look->alreadyExisted());
    EXPECT_FALSE(look->owned());

    first->release();
    EXPECT_FALSE(first->owned());
    EXPECT_TRUE(second->wait(0));
    EXPECT_FALSE(first->wait(0));
    // Dropping the holder releases the lock.
    second.reset();
    EXPECT_TRUE(first->wait(0));

    // Looking at a free lock leaves it free.
    first->release();
    const std::unique_ptr<NamedLock> lookAtFree = NamedLock::Create(m_name, false);
    EXPECT_FALSE(lookAtFree->alreadyExisted());
    EXPECT_FALSE(lookAtFree->owned());
    EXPECT_TRUE(NamedLock::Create(m_name, true)->owned());
}

TEST_F(NamedLockTest, LockOfAPeerIsHeldUntilThePeerDies)
{
    FileDescriptor readEnd;
    FileDescriptor writeEnd;
    ASSERT_EQ(FileDescriptor::MakePipe(readEnd, writeEnd), 0);
    ChildProcess peer;
    ASSERT_TRUE(
        peer.start(TestProgramFolder() + kPeerProgramName, {"lock " + m_name}, ProcessSetup{.output = writeEnd.get()}))
        << peer.errorText();
    writeEnd.reset();
    const std::string said = ReadFromPipe(readEnd.get(), 7);
    ASSERT_EQ(said, "locked\n");

    const std::unique_ptr<NamedLock> lock = NamedLock::Create(m_name, true);
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->alreadyExisted());
    EXPECT_FALSE(lock->owned());

    const auto waitStart = std::chrono::steady_clock::now();
    EXPECT_FALSE(lock->wait(300));
    const auto waitedMs
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - waitStart).count();
    EXPECT_GE(waitedMs, 300);
    EXPECT_LT(waitedMs, HangLimitMs(3000));

    // SIGKILL: the peer runs no clean-up, the kernel alone lets the lock go.
    peer.kill();
    ASSERT_TRUE(peer.wait(HangLimitMs(20000)));
    EXPECT_EQ(peer.exitStatus()->kind, ProcessExit::Kind::Signalled);
    EXPECT_TRUE(lock->wait(HangLimitMs(5000)));
    EXPECT_TRUE(lock->owned());
}

TEST_F(NamedLockTest, TooLongNameIsRefused)
{
    EXPECT_EQ(NamedLock::Create(std::string(NAME_MAX, 'x'), true), nullptr);
}
