#include "platform/NamedLock.h"

#include "platform/FileDescriptor.h"
#include "platform/Process.h"
#include "platform/SharedBlock.h"
#include "platform/tests/PlatformPeer.h"
#include "tests/support/HangLimit.h"
#include "tests/support/OtherAccountFile.h"
#include "tests/support/PrivateProgramFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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

// An end that leaves the locks' objects behind lets go of every lock the process holds, taken
// at once or after a wait, so a start waiting for one goes on.
TEST_F(NamedLockTest, ReleaseEveryHeldLetsGoOfLocksTakenAtOnceOrAfterAWait)
{
    const std::string waitedName = m_name + "-waited";
    const std::unique_ptr<NamedLock> atOnce = NamedLock::Create(m_name, true);
    const std::unique_ptr<NamedLock> waited = NamedLock::Create(waitedName, false);
    ASSERT_TRUE(atOnce && atOnce->owned() && waited && waited->wait(0));
    const std::unique_ptr<NamedLock> starts[] = {NamedLock::Create(m_name, true), NamedLock::Create(waitedName, true)};
    for (const auto& start : starts)
        ASSERT_TRUE(start && !start->owned());

    NamedLock::ReleaseEveryHeld();
    for (const auto& start : starts)
        EXPECT_TRUE(start->wait(0));
    std::filesystem::remove("/dev/shm" + SharedBlock::ObjectName(waitedName) + ".lock");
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
    EXPECT_EQ(lock->holderProcessId(), peer.pid());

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
    EXPECT_EQ(lock->holderProcessId(), getpid());
    lock->release();
    EXPECT_EQ(lock->holderProcessId(), 0);
}

TEST_F(NamedLockTest, TooLongNameIsRefused)
{
    NamedLockFailure failure;
    EXPECT_EQ(NamedLock::Create(std::string(NAME_MAX, 'x'), true, &failure), nullptr);
    EXPECT_EQ(failure.reason, std::strerror(ENAMETOOLONG));
}

// The lock folder is writable by every account: a lock file that is not this user's own
// plain, private file is no lock of theirs, and Create says why instead of giving a lock
// that someone else could hold.
TEST_F(NamedLockTest, LockFileThatIsNotThisUsersOwnIsRefusedSayingWhy)
{
    const std::string path = "/dev/shm" + SharedBlock::ObjectName(m_name) + ".lock";
    const struct {
        const char* what;
        std::function<void()> make;
        std::string reason;
    } rows[] = {
        {"a link planted under its name", [&] { std::filesystem::create_symlink("/dev/shm/elsewhere", path); },
         std::string("it is a symbolic link: ") + std::strerror(ELOOP)},
        {"a file other accounts can open", [&] { close(open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644)); },
         "other accounts can open it"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const mode_t mask = umask(0);
        row.make();
        umask(mask);
        NamedLockFailure failure;
        EXPECT_EQ(NamedLock::Create(m_name, true, &failure), nullptr);
        EXPECT_EQ(failure.path, path);
        EXPECT_EQ(failure.reason, row.reason);
        EXPECT_EQ(failure.text(), "the lock file \"" + path + "\" cannot be used: " + row.reason);
        std::filesystem::remove(path);
    }
}

// Another account made the lock file first: private to it, open to all and held with flock,
// or refused to this user by the system (as a protected sticky folder refuses an O_CREAT on
// another account's file). None is taken for a lock, held or free.
TEST_F(NamedLockTest, LockFileOfAnotherAccountIsRefusedSayingWhose)
{
    if (const std::string whyNot = WhyNoOtherAccount(); !whyNot.empty())
        GTEST_SKIP() << whyNot;
    const std::string path = "/dev/shm" + SharedBlock::ObjectName(m_name) + ".lock";
    const std::string whose = "it belongs to another account (user " + std::to_string(kOtherAccount) + ")";
    for (const mode_t mode : {0600, 0666}) {
        SCOPED_TRACE(mode);
        OtherAccountFile file(path, mode);
        ASSERT_TRUE(file.made()) << file.whyNot();
        if (mode == 0666) {
            ASSERT_TRUE(file.hold()) << file.whyNot();
        }
        NamedLockFailure failure;
        EXPECT_EQ(NamedLock::Create(m_name, true, &failure), nullptr);
        EXPECT_EQ(failure.path, path);
        EXPECT_EQ(failure.reason, whose);
    }

    // A person without root cannot even open another account's private file: the system's
    // words, and whose file it is.
    const std::string peerName = "peer-lock-" + std::to_string(getpid());
    const std::string peerPath = "/dev/shm/qv." + std::to_string(kThirdAccount) + "." + peerName + ".lock";
    OtherAccountFile file(peerPath, 0600);
    ASSERT_TRUE(file.made()) << file.whyNot();
    FileDescriptor readEnd;
    FileDescriptor writeEnd;
    ASSERT_EQ(FileDescriptor::MakePipe(readEnd, writeEnd), 0);
    const std::vector<std::string> command
        = AsAccount(kThirdAccount, {TestProgramFolder() + kPeerProgramName, "lock " + peerName});
    ChildProcess peer;
    ASSERT_TRUE(peer.start(command[0], std::vector<std::string>(command.begin() + 1, command.end()),
                           ProcessSetup{.output = writeEnd.get()}))
        << peer.errorText();
    writeEnd.reset();
    const std::string said = ReadFromPipe(readEnd.get(), 4096);
    ASSERT_TRUE(peer.wait(HangLimitMs(20000)));
    EXPECT_EQ(peer.exitStatus()->code, kPeerExitNoLock);
    EXPECT_EQ(said,
              "the lock file \"" + peerPath + "\" cannot be used: " + whose + ": " + std::strerror(EACCES) + "\n");
}
