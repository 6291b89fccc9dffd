#include "platform/TerminationSignal.h"

#include "platform/FileDescriptor.h"
#include "platform/NamedLock.h"
#include "platform/Process.h"
#include "platform/SharedBlock.h"
#include "platform/tests/PlatformPeer.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PrivateProgramFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

// A peer that takes the requests to end on a thread of its own gets one: a request that no
// loop listens for, or that the loop never takes (its thread held), is the thread's to end. It
// saves first, unlinks the peer's block and lets go of its lock, then ends by the signal; one
// the loop takes goes to the loop, and an exit() there still leaves no block. A save that never
// returns holds the end no longer than its bound.
TEST(TerminationSignalTest, RequestToEndIsTakenOnAThreadOfItsOwn)
{
    struct Row {
        const char* mode;
        int signal;
        ProcessExit end;
        const char* said;
    };
    const Row rows[] = {
        {"noloop", SIGTERM, {ProcessExit::Kind::Signalled, SIGTERM}, "ready\nsaved\n"},
        {"noloop", SIGINT, {ProcessExit::Kind::Signalled, SIGINT}, "ready\nsaved\n"},
        {"held", SIGHUP, {ProcessExit::Kind::Signalled, SIGHUP}, "ready\nsaved\n"},
        {"held", SIGTERM, {ProcessExit::Kind::Signalled, SIGTERM}, "ready\nsaved\n"},
        {"loop", SIGTERM, {ProcessExit::Kind::Exited, 0}, "ready\ntaken\n"},
        {"stucksave", SIGTERM, {ProcessExit::Kind::Signalled, SIGALRM}, "ready\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.mode) + " " + sigabbrev_np(row.signal));
        const std::string name = std::string("requests-") + row.mode + "-" + std::to_string(getpid());
        FileDescriptor readEnd;
        FileDescriptor writeEnd;
        ASSERT_EQ(FileDescriptor::MakePipe(readEnd, writeEnd), 0);
        ChildProcess peer;
        ASSERT_TRUE(peer.start(TestProgramFolder() + kPeerProgramName,
                               {"requests " + std::string(row.mode) + " " + name},
                               ProcessSetup{.output = writeEnd.get()}))
            << peer.errorText();
        writeEnd.reset();
        ASSERT_EQ(ReadFromPipe(readEnd.get(), 6), "ready\n");
        ASSERT_EQ(::kill(peer.pid(), row.signal), 0);
        const std::string said = "ready\n" + ReadFromPipe(readEnd.get(), 64);
        const auto bound = TerminationSignal::kEndWorkLimit + kPeerUntakenRequestLimit;
        ASSERT_TRUE(peer.wait(HangLimitMs(static_cast<int>(std::chrono::milliseconds(bound).count()) + 10000)));
        ASSERT_TRUE(peer.exitStatus());
        EXPECT_EQ(peer.exitStatus()->kind, row.end.kind);
        EXPECT_EQ(peer.exitStatus()->code, row.end.code);
        EXPECT_EQ(said, row.said);
        const std::unique_ptr<NamedLock> lock = NamedLock::Create(name, true);
        EXPECT_TRUE(lock && lock->owned());
        std::filesystem::remove("/dev/shm" + SharedBlock::ObjectName(name) + ".lock");
        // A save that never returned leaves the block to the next start's sweep of orphans.
        if (row.end.code == SIGALRM)
            SharedBlock::UnlinkOrphans();
        else
            EXPECT_EQ(SharedBlock::Open(name, {sizeof(PeerBlock)}), nullptr);
    }
}

} // namespace
