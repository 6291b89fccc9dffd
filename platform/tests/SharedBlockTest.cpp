#include "platform/SharedBlock.h"

#include "platform/NamedLock.h"
#include "platform/Process.h"
#include "platform/tests/PlatformPeer.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PrivateProgramFolder.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace {

// Names carry the pid (tests run in parallel) and a quote, as page render blocks do.
std::string UniqueName(const std::string& stem)
{
    return "\"" + stem + "-" + std::to_string(getpid()) + "\"";
}

std::string PeerProgram()
{
    return TestProgramFolder() + kPeerProgramName;
}

ChildProcess StartPeer(const std::string& commandLine)
{
    ChildProcess peer;
    EXPECT_TRUE(peer.startWithCommandLine(PeerProgram(), commandLine)) << peer.errorText();
    return peer;
}

void ExpectCleanEnd(ChildProcess& peer)
{
    ASSERT_TRUE(peer.wait(HangLimitMs(20000)));
    ASSERT_TRUE(peer.exitStatus().has_value());
    EXPECT_TRUE(peer.exitStatus()->succeeded()) << "exit " << peer.exitStatus()->code;
}

std::unique_ptr<SharedBlock> OpenPeerBlock(const std::string& name)
{
    return SharedBlock::Open(name, {kPeerBlockUnit, kPeerBlockMaxUnits});
}

// Opens the block a peer creates once the peer has marked it ready.
std::unique_ptr<SharedBlock> OpenWhenReady(const std::string& name)
{
    std::unique_ptr<SharedBlock> block;
    WaitUntil(
        [&] {
            block = OpenPeerBlock(name);
            return block && block->as<PeerBlock>() && std::atomic_ref(block->as<PeerBlock>()->ready).load() == 1;
        },
        20000);
    return block;
}

} // namespace

TEST(SharedBlockTest, NamesMapToOneObjectNameOfSafeCharacters)
{
    const std::string prefix = "/qv." + std::to_string(getuid()) + ".";
    const std::size_t longest = NAME_MAX - (prefix.size() - 1);
    const struct {
        std::string name;
        std::string objectName;
    } cases[] = {
        {"QvAuthoringFileMappingObject", prefix + "QvAuthoringFileMappingObject"},
        {"2009_QvDiscoria_V4.0_At_Startup", prefix + "2009_QvDiscoria_V4.0_At_Startup"},
        {"\"123456\"", prefix + "_123456_"},
        {"a b/c\\d:*", prefix + "a_b_c_d__"},
        {"\xc3\xa9t\xc3\xa9", prefix + "__t__"},
        {"", prefix},
        {std::string(longest, 'x'), prefix + std::string(longest, 'x')},
        {std::string(longest + 1, 'x'), ""},
    };
    for (const auto& row : cases)
        EXPECT_EQ(SharedBlock::ObjectName(row.name), row.objectName) << row.name;
}

TEST(SharedBlockTest, TooLongNameIsRefused)
{
    const std::string name = UniqueName(std::string(NAME_MAX, 'x'));
    EXPECT_EQ(SharedBlock::Create(name, 16), nullptr);
    EXPECT_EQ(OpenPeerBlock(name), nullptr);
}

TEST(SharedBlockTest, PeersAddToACreatedBlockAtOnceAndTheTotalIsExact)
{
    const std::string name = UniqueName("add");
    const std::unique_ptr<SharedBlock> block = SharedBlock::Create(name, 4096);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->isCreator());
    ASSERT_EQ(block->size(), 4096u);
    const auto* bytes = static_cast<const unsigned char*>(block->data());
    EXPECT_TRUE(std::all_of(bytes, bytes + block->size(), [](unsigned char b) { return b == 0; }));

    constexpr long countPerPeer = 200000;
    ChildProcess peers[] = {StartPeer("add " + name + " " + std::to_string(countPerPeer)),
                            StartPeer("add " + name + " " + std::to_string(countPerPeer))};
    PeerBlock* shared = block->as<PeerBlock>();
    // Both peers hold the block open before either adds, so their additions overlap.
    ASSERT_TRUE(WaitUntil([&] { return std::atomic_ref(shared->ready).load() == 2; }, 20000));
    std::atomic_ref(shared->go).store(1);
    for (ChildProcess& peer : peers)
        ExpectCleanEnd(peer);

    EXPECT_EQ(std::atomic_ref(shared->total).load(), 2 * countPerPeer);
    // A peer closing its view leaves the block to its creator.
    EXPECT_NE(OpenPeerBlock(name), nullptr);
}

TEST(SharedBlockTest, BlockOfAPeerOpensUntilThePeerClosesIt)
{
    const std::string name = UniqueName("create");
    ChildProcess peer = StartPeer("create " + name + " 64");
    const std::unique_ptr<SharedBlock> block = OpenWhenReady(name);
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(block->isCreator());
    EXPECT_EQ(block->size(), 64u);

    std::atomic_ref(block->as<PeerBlock>()->go).store(1);
    ExpectCleanEnd(peer);
    EXPECT_EQ(OpenPeerBlock(name), nullptr);
}

TEST(SharedBlockTest, CreateReplacesABlockLeftByACreatorThatDied)
{
    const std::string name = UniqueName("stale");
    ChildProcess peer = StartPeer("create " + name + " 64");
    ASSERT_NE(OpenWhenReady(name), nullptr);
    peer.kill();
    ASSERT_TRUE(peer.wait(HangLimitMs(20000)));
    ASSERT_NE(OpenPeerBlock(name), nullptr);

    const std::unique_ptr<SharedBlock> fresh = SharedBlock::Create(name, 32);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->as<PeerBlock>()->ready, 0);
    const std::unique_ptr<SharedBlock> opened = OpenPeerBlock(name);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->size(), 32u);
}

TEST(SharedBlockTest, OldCreatorClosingLeavesTheNewerBlockOfItsName)
{
    const std::string name = UniqueName("newer");
    std::unique_ptr<SharedBlock> older = SharedBlock::Create(name, 16);
    const std::unique_ptr<SharedBlock> newer = SharedBlock::Create(name, 24);
    ASSERT_NE(older, nullptr);
    ASSERT_NE(newer, nullptr);
    older.reset();
    const std::unique_ptr<SharedBlock> opened = OpenPeerBlock(name);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->size(), 24u);
}

TEST(SharedBlockTest, CreatedBlockIsThisUsersAlone)
{
    const std::string name = UniqueName("mode");
    const mode_t saved = umask(0);
    const std::unique_ptr<SharedBlock> block = SharedBlock::Create(name, 16);
    umask(saved);
    ASSERT_NE(block, nullptr);
    struct stat status { };
    ASSERT_EQ(stat(("/dev/shm" + SharedBlock::ObjectName(name)).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(status.st_uid, geteuid());
}

// The names lie in a folder every account writes to: a block that another account made,
// or could resize under the mapping, or that has no size of its kind, is never mapped.
TEST(SharedBlockTest, OpenRefusesABlockOfAnotherOwnerOpenModeOrOtherSize)
{
    const struct {
        const char* what;
        std::size_t size;
        SharedBlockSize expected;
        mode_t mode;
        bool foreignOwner;
        bool opens;
    } rows[] = {
        {"its own kind", 48, {16, 3}, 0600, false, true},
        {"more records than its kind holds", 64, {16, 3}, 0600, false, false},
        {"part of a record", 40, {16, 3}, 0600, false, false},
        {"one layout, a byte short", 15, {16}, 0600, false, false},
        {"writable by everyone", 48, {16, 3}, 0666, false, false},
        {"readable by its group", 48, {16, 3}, 0640, false, false},
        {"another account's", 48, {16, 3}, 0600, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string name = UniqueName("refuse");
        const std::unique_ptr<SharedBlock> created = SharedBlock::Create(name, row.size);
        ASSERT_NE(created, nullptr);
        const std::string path = "/dev/shm" + SharedBlock::ObjectName(name);
        ASSERT_EQ(chmod(path.c_str(), row.mode), 0);
        if (row.foreignOwner) {
            // Only root can give a file to another account ("nobody" here).
            if (geteuid() != 0)
                continue;
            ASSERT_EQ(chown(path.c_str(), 65534, static_cast<gid_t>(-1)), 0);
        }
        EXPECT_EQ(SharedBlock::Open(name, row.expected) != nullptr, row.opens);
    }
}

// A killed program's blocks go at the next start, so the workers it left learn that no one
// waits for them; the blocks of living creators, here and in another process, stay.
TEST(SharedBlockTest, OrphansAreUnlinkedAndLivingCreatorsKeepTheirBlocks)
{
    const std::string orphan = UniqueName("orphan");
    const std::string living = UniqueName("living");
    const std::string own = UniqueName("own");
    ChildProcess killed = StartPeer("create " + orphan + " 64");
    ChildProcess alive = StartPeer("create " + living + " 64");
    ASSERT_NE(OpenWhenReady(orphan), nullptr);
    const std::unique_ptr<SharedBlock> livingBlock = OpenWhenReady(living);
    ASSERT_NE(livingBlock, nullptr);
    const std::unique_ptr<SharedBlock> ownBlock = SharedBlock::Create(own, 16);
    ASSERT_NE(ownBlock, nullptr);
    const std::unique_ptr<NamedLock> lock = NamedLock::Create(UniqueName("orphans-lock"), true);
    ASSERT_TRUE(lock && lock->owned());
    killed.kill();
    ASSERT_TRUE(killed.wait(HangLimitMs(20000)));
    const std::unique_ptr<SharedBlock> worker = OpenPeerBlock(orphan);
    ASSERT_NE(worker, nullptr) << "a killed creator leaves its block";

    SharedBlock::UnlinkOrphans();
    EXPECT_EQ(OpenPeerBlock(orphan), nullptr);
    EXPECT_NE(OpenPeerBlock(living), nullptr);
    EXPECT_NE(OpenPeerBlock(own), nullptr);
    EXPECT_TRUE(lock->owned());
    const std::unique_ptr<NamedLock> second = NamedLock::Create(UniqueName("orphans-lock"), true);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->alreadyExisted()) << "the lock's file and its holder are left alone";

    std::atomic_ref(livingBlock->as<PeerBlock>()->go).store(1);
    ExpectCleanEnd(alive);
}
