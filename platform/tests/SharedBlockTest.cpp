/*
 * Exercises SharedBlock on real shared memory objects, with a peer program as the second process
 * wherever creation, death or concurrent use has to cross a process boundary. StartPeer launches
 * the peer with a mode, a block name and a number. The peer reports through the ready field of the
 * PeerBlock laid over the shared memory and goes on once the test stores 1 in go. ExpectCleanEnd
 * then collects its exit, so a test has to store go before it waits for a peer that is meant to
 * end by itself. Differing block sizes tell which creator's block stands under a name.
 */
#include "platform/SharedBlock.h"

#include "platform/FileDescriptor.h"
#include "platform/NamedLock.h"
#include "platform/Process.h"
#include "platform/tests/PlatformPeer.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PrivateProgramFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/mman.h>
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

// A failed start is recorded but does not end the test, because a fatal gtest assertion cannot be
// used in a function that returns a value.
ChildProcess StartPeer(const std::string& commandLine)
{
    ChildProcess peer;
    EXPECT_TRUE(peer.startWithCommandLine(PeerProgram(), commandLine)) << peer.errorText();
    return peer;
}

// A fatal failure here returns from this helper only, so the calling test runs on to its next
// statement.
void ExpectCleanEnd(ChildProcess& peer)
{
    ASSERT_TRUE(peer.wait(HangLimitMs(20000)));
    ASSERT_TRUE(peer.exitStatus().has_value());
    EXPECT_TRUE(peer.exitStatus()->succeeded()) << "exit " << peer.exitStatus()->code;
}

std::unique_ptr<SharedBlock> OpenPeerBlock(const std::string& name)
{
    // The size of an opened block has to be a whole number of units up to the maximum, so one call
    // serves peers that create blocks of 64 or 32 bytes.
    return SharedBlock::Open(name, {kPeerBlockUnit, kPeerBlockMaxUnits});
}

// Opens the block a peer creates once the peer has marked it ready.
std::unique_ptr<SharedBlock> OpenWhenReady(const std::string& name)
{
    std::unique_ptr<SharedBlock> block;
    // Each round opens the name anew, since the block may not exist yet or may be replaced between
    // rounds. After the time limit the result of the last attempt is returned, which is null if
    // nothing could be opened.
    WaitUntil(
        [&] {
            block = OpenPeerBlock(name);
            // The peer writes this field from another process, hence the atomic access. A peer
            // that was killed leaves the 1 behind, so readiness does not prove that the creator
            // still lives.
            return block && block->as<PeerBlock>() && std::atomic_ref(block->as<PeerBlock>()->ready).load() == 1;
        },
        20000);
    return block;
}

} // namespace

TEST(SharedBlockTest, NamesMapToOneObjectNameOfSafeCharacters)
{
    const std::string prefix = "/qv." + std::to_string(getuid()) + ".";
    // The leading slash does not count towards NAME_MAX. With user id 1000 the prefix "/qv.1000."
    // has 9 characters, 8 of which count, which leaves 255 - 8 = 247 for the name.
    const std::size_t longest = NAME_MAX - (prefix.size() - 1);
    // Replacement works byte by byte: each é is two bytes in UTF-8 and becomes two underscores.
    // The mapping is not one to one, as "a b" and "a_b" give the same object name. A name one
    // character over the limit yields an empty string instead of being cut, because cutting could
    // make two long names meet.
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
    // The stem alone fills NAME_MAX, so prefix, pid and quotes push it over the limit.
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
    // The peers rely on this: ready, go and total are counted up from zero without anyone
    // initialising them.
    EXPECT_TRUE(std::all_of(bytes, bytes + block->size(), [](unsigned char b) { return b == 0; }));

    // Large enough that the two runs of additions overlap for a while; an update lost between the
    // processes would leave the total below 400000.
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
    // The view this test still holds does not keep the name alive; the name goes with its creator.
    EXPECT_EQ(OpenPeerBlock(name), nullptr);
}

TEST(SharedBlockTest, CreateReplacesABlockLeftByACreatorThatDied)
{
    const std::string name = UniqueName("stale");
    ChildProcess peer = StartPeer("create " + name + " 64");
    ASSERT_NE(OpenWhenReady(name), nullptr);
    peer.kill();
    ASSERT_TRUE(peer.wait(HangLimitMs(20000)));
    // The killed peer had no chance to remove the name, so the block still opens although nobody
    // owns it.
    ASSERT_NE(OpenPeerBlock(name), nullptr);

    const std::unique_ptr<SharedBlock> fresh = SharedBlock::Create(name, 32);
    ASSERT_NE(fresh, nullptr);
    // The old block had ready at 1, so a 0 shows new memory and not the dead creator's block taken
    // over.
    EXPECT_EQ(fresh->as<PeerBlock>()->ready, 0);
    const std::unique_ptr<SharedBlock> opened = OpenPeerBlock(name);
    ASSERT_NE(opened, nullptr);
    // The name has to lead to the new 32 bytes, not to the 64 left behind.
    EXPECT_EQ(opened->size(), 32u);
}

// Two processes want one name: the second is refused while the first lives, and has the
// name once the first has ended, whether it closed its block or was killed.
TEST(SharedBlockTest, ABlockIsNeverTakenFromACreatorThatLives)
{
    for (const bool killFirst : {true, false}) {
        SCOPED_TRACE(killFirst ? "first killed" : "first closed its block");
        const std::string name = UniqueName(killFirst ? "taken-killed" : "taken-closed");
        ChildProcess first = StartPeer("create " + name + " 64");
        const std::unique_ptr<SharedBlock> firstBlock = OpenWhenReady(name);
        ASSERT_NE(firstBlock, nullptr);

        // Asks for 32 bytes where the first has 64, so the size read later tells whose block
        // stands under the name.
        ChildProcess second = StartPeer("create " + name + " 32");
        ASSERT_TRUE(second.wait(HangLimitMs(20000)));
        ASSERT_TRUE(second.exitStatus());
        EXPECT_EQ(second.exitStatus()->code, kPeerExitNoBlock) << "the second creator is refused";
        // Starts at a value the test does not expect, so InUse can only come from Create.
        SharedBlockRefusal refusal = SharedBlockRefusal::None;
        EXPECT_EQ(SharedBlock::Create(name, 32, &refusal), nullptr);
        EXPECT_EQ(refusal, SharedBlockRefusal::InUse);
        const std::unique_ptr<SharedBlock> stillFirst = OpenPeerBlock(name);
        ASSERT_NE(stillFirst, nullptr);
        EXPECT_EQ(stillFirst->size(), 64u) << "the first creator keeps its block";

        if (killFirst) {
            first.kill();
            ASSERT_TRUE(first.wait(HangLimitMs(20000)));
        } else {
            std::atomic_ref(firstBlock->as<PeerBlock>()->go).store(1);
            ExpectCleanEnd(first);
        }
        // This process still has the first block open through firstBlock and stillFirst. Such
        // views do not count as a living creator and must not keep the third from the name.
        ChildProcess third = StartPeer("create " + name + " 32");
        // The killed creator's block stands until the third replaces it.
        std::unique_ptr<SharedBlock> thirdBlock;
        // Waiting for readiness is not enough after a kill: the dead creator's block still has
        // ready at 1 and would be returned at once with its 64 bytes. Only the size of 32 shows
        // that the third has replaced it.
        WaitUntil(
            [&] {
                thirdBlock = OpenWhenReady(name);
                return thirdBlock && thirdBlock->size() == 32u;
            },
            20000);
        ASSERT_NE(thirdBlock, nullptr);
        ASSERT_EQ(thirdBlock->size(), 32u) << "the third creator has the name";
        std::atomic_ref(thirdBlock->as<PeerBlock>()->go).store(1);
        ExpectCleanEnd(third);
    }
}

// What may stand under a name when a creator wants it: only a block whose creator is gone
// gives way, even one that died before its block had a size.
TEST(SharedBlockTest, CreateTakesANameOnlyFromACreatorThatIsGone)
{
    // The states a creator passes through: the object exists, then is locked, then has a size. A
    // held lock stands for a living creator, whatever the size.
    enum class Under { Nothing, OwnBlock, SizeLessLocked, SizeLessUnlocked, SizedUnlocked };
    const struct {
        const char* what;
        Under under;
        SharedBlockRefusal refusal;
    } rows[] = {
        {"nothing", Under::Nothing, SharedBlockRefusal::None},
        {"a block this process holds", Under::OwnBlock, SharedBlockRefusal::InUse},
        {"a creator's block before its size", Under::SizeLessLocked, SharedBlockRefusal::InUse},
        {"a block whose creator died before its lock", Under::SizeLessUnlocked, SharedBlockRefusal::None},
        {"a block whose creator died", Under::SizedUnlocked, SharedBlockRefusal::None},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string name = UniqueName("under");
        const std::string objectName = SharedBlock::ObjectName(name);
        std::unique_ptr<SharedBlock> own;
        FileDescriptor other;
        if (row.under == Under::OwnBlock) {
            own = SharedBlock::Create(name, 16);
            ASSERT_NE(own, nullptr);
        } else if (row.under != Under::Nothing) {
            // Builds by hand what a creator leaves at that stage. O_EXCL demands that the name is
            // free, so each row depends on the one before having cleaned up.
            other = FileDescriptor(shm_open(objectName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600));
            ASSERT_TRUE(other.isOpen());
            if (row.under == Under::SizeLessLocked) {
                // A flock lock belongs to the open file description, not to the process. Create
                // opens the object separately, so it meets this lock as it would one held by
                // another process.
                ASSERT_EQ(flock(other.get(), LOCK_SH), 0);
            }
            if (row.under == Under::SizedUnlocked) {
                ASSERT_EQ(ftruncate(other.get(), 64), 0);
            }
        }
        // Preset to Failed so that the rows expecting None also prove that Create writes the value
        // on success.
        SharedBlockRefusal refusal = SharedBlockRefusal::Failed;
        const std::unique_ptr<SharedBlock> created = SharedBlock::Create(name, 32, &refusal);
        EXPECT_EQ(refusal, row.refusal);
        EXPECT_EQ(created != nullptr, row.refusal == SharedBlockRefusal::None);
        const std::unique_ptr<SharedBlock> opened = OpenPeerBlock(name);
        if (row.under == Under::SizeLessLocked) {
            // An object without a size holds zero units, which Open refuses like a missing block.
            EXPECT_EQ(opened, nullptr) << "the creator's block stays, still without its size";
        } else {
            ASSERT_NE(opened, nullptr);
            // Create made 32 bytes where it succeeded; where it was refused and a sized block
            // stands, that is the 16 bytes of own.
            EXPECT_EQ(opened->size(), created ? 32u : 16u);
        }
        // A block made by Create gives up its name when it is closed, but the hand-made object
        // does not. Left in place, it would carry over into the next run of this name.
        if (other.isOpen() && !created)
            shm_unlink(objectName.c_str());
    }
}

TEST(SharedBlockTest, CreatedBlockIsThisUsersAlone)
{
    const std::string name = UniqueName("mode");
    // With no umask the mode must come from Create itself; a strict umask such as 077 would turn
    // even 0666 into 0600 and hide a wrong mode. The mask is process-wide, so it is restored
    // before any assertion can leave the test.
    const mode_t saved = umask(0);
    const std::unique_ptr<SharedBlock> block = SharedBlock::Create(name, 16);
    umask(saved);
    ASSERT_NE(block, nullptr);
    struct stat status { };
    // On Linux the shared memory objects appear as files under /dev/shm, and the object name
    // already brings the slash.
    ASSERT_EQ(stat(("/dev/shm" + SharedBlock::ObjectName(name)).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(status.st_uid, geteuid());
}

// The names lie in a folder every account writes to: a block that another account made,
// or could resize under the mapping, or that has no size of its kind, is never mapped.
TEST(SharedBlockTest, OpenRefusesABlockOfAnotherOwnerOpenModeOrOtherSize)
{
    // With units of 16 bytes and at most 3 of them, 48 bytes fit exactly, 64 would be a fourth
    // unit and 40 is two and a half. The later rows keep the valid size, so only mode or owner can
    // cause the refusal.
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
        // Create makes the object with 0600, so the mode of the row is set afterwards through the
        // file. The creator stays alive meanwhile, which rules out a missing block as the reason
        // for a null result.
        ASSERT_EQ(chmod(path.c_str(), row.mode), 0);
        if (row.foreignOwner) {
            // Only root can give a file to another account ("nobody" here).
            if (geteuid() != 0)
                continue;
            // A group of -1 leaves the group as it is, so only the owner differs.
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
    // A held lock of the other kind, to show that the sweep for orphaned blocks passes over it.
    const std::unique_ptr<NamedLock> lock = NamedLock::Create(UniqueName("orphans-lock"), true);
    ASSERT_TRUE(lock && lock->owned());
    killed.kill();
    ASSERT_TRUE(killed.wait(HangLimitMs(20000)));
    // Opened before the sweep and kept open, as a worker would keep it: a view without a living
    // creator must not save the name.
    const std::unique_ptr<SharedBlock> worker = OpenPeerBlock(orphan);
    ASSERT_NE(worker, nullptr) << "a killed creator leaves its block";

    SharedBlock::UnlinkOrphans();
    EXPECT_EQ(OpenPeerBlock(orphan), nullptr);
    EXPECT_NE(OpenPeerBlock(living), nullptr);
    EXPECT_NE(OpenPeerBlock(own), nullptr);
    EXPECT_TRUE(lock->owned());
    // Finding that the lock already existed shows that its name was not removed; otherwise this
    // call would have made a new one.
    const std::unique_ptr<NamedLock> second = NamedLock::Create(UniqueName("orphans-lock"), true);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->alreadyExisted()) << "the lock's file and its holder are left alone";

    std::atomic_ref(livingBlock->as<PeerBlock>()->go).store(1);
    ExpectCleanEnd(alive);
}

// An end that leaves the blocks' owners behind unlinks what this process created and still
// holds, and nothing else: not a peer's block it opened, nor one whose name it let go of and
// a peer took since.
TEST(SharedBlockTest, UnlinkOwnTakesOnlyTheBlocksThisProcessStillHolds)
{
    const std::string own = UniqueName("held");
    const std::string givenUp = UniqueName("given-up");
    const std::string peers = UniqueName("peers");
    const std::unique_ptr<SharedBlock> ownBlock = SharedBlock::Create(own, 64);
    ASSERT_NE(ownBlock, nullptr);
    // The returned block is a temporary and is closed at the end of this statement, so the name is
    // free before the retaking peer starts.
    ASSERT_NE(SharedBlock::Create(givenUp, 64), nullptr);
    ChildProcess retaking = StartPeer("create " + givenUp + " 64");
    ChildProcess creating = StartPeer("create " + peers + " 64");
    const std::unique_ptr<SharedBlock> retaken = OpenWhenReady(givenUp);
    const std::unique_ptr<SharedBlock> opened = OpenWhenReady(peers);
    ASSERT_TRUE(retaken && opened);

    // ownBlock is still alive here, so its name can only vanish through this call and not through
    // its destructor.
    SharedBlock::UnlinkOwn();
    EXPECT_EQ(OpenPeerBlock(own), nullptr);
    // This process once created a block under this name, so the decision has to rest on what it
    // still holds, not on the names it has used.
    EXPECT_NE(OpenPeerBlock(givenUp), nullptr);
    EXPECT_NE(OpenPeerBlock(peers), nullptr);

    // Both views were mapped before the call and still reach the peers, which wait for go before
    // they end.
    for (const auto& block : {retaken.get(), opened.get()})
        std::atomic_ref(block->as<PeerBlock>()->go).store(1);
    ExpectCleanEnd(retaking);
    ExpectCleanEnd(creating);
}
