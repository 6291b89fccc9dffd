/*
 * Takes discs through BurnerJobRunner into stdio: addresses, then reads finished ones back with
 * lsdvd and isoinfo. The addresses go into the key store of the program folder first and the
 * writers are listed next, because a job's device index is taken from that listing. WriteDisc then
 * runs the steps of one disc, while the shared owner collects the messages and percents that the
 * tests compare.
 */
#include "burner/BurnerJobRunner.h"
#include "burner/engine/LibburnEngine.h"
#include "burner/engine/PseudoDrives.h"
#include "burner/tests/DiscTestMedia.h"
#include "burner/tests/RecordingOwner.h"
#include "platform/KeyStore.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Every disc goes to a file: libburn's pseudo-drives stand in for the machine's writers.
class PseudoDriveTest : public DvdFolderSuite {
protected:
    // Addresses are separated by line feeds. A failed assertion leaves only this helper, so the
    // calling test still goes on.
    void SetPseudoDrives(const std::string& addresses)
    {
        ASSERT_TRUE(KeyStore(programFolder.folder()).writeString(kPseudoDrivesKey, kPseudoDrivesValue, addresses));
    }

    // One full disc job as the disc writer runs it; the ok flag at its end.
    int32_t WriteDisc(const BurnerJob& job)
    {
        int32_t ok = 1;
        runner.RunEraseStep(job, ok);
        // A step that clears ok keeps the later ones from running, so a failed erase returns 0
        // without a medium check or a burn.
        if (ok)
            runner.CheckWritableMedia(job, ok);
        if (ok)
            runner.RunBurnJob(job, ok);
        return ok;
    }

    TemporaryFolder programFolder;
    TemporaryFolder discs;
    RecordingOwner owner;
    // Declared last because it is built from owner and programFolder: members are constructed in
    // declaration order and destroyed in reverse.
    BurnerJobRunner runner{owner, LibburnEngineFactories(programFolder.folder())};
};

TEST_F(PseudoDriveTest, PseudoDrivesFollowTheMachinesDrivesInTheirOrder)
{
    const std::string first = "stdio:" + (discs / "first.iso").string();
    const std::string second = "stdio:" + (discs / "second.iso").string();
    // A folder takes no disc: it is left out, and the drives after it keep their indices.
    SetPseudoDrives(first + "\nstdio:" + discs.path().string() + "\n" + second);
    const std::vector<BurnerDeviceInfo> writers = runner.ListWriters();
    // Guards the size() - 2 below, which would wrap round on a shorter list.
    ASSERT_GE(writers.size(), 2u);
    // The machine's own drives come first, however many there are, so the pseudo-drives are
    // counted from the end.
    const BurnerDeviceInfo& firstPseudo = writers[writers.size() - 2];
    const BurnerDeviceInfo& secondPseudo = writers.back();
    // rfind with position 0 can match only at the start, so this checks a prefix.
    EXPECT_EQ(firstPseudo.name.rfind("(" + first + ") - ", 0), 0u) << firstPseudo.name;
    EXPECT_EQ(secondPseudo.name.rfind("(" + second + ") - ", 0), 0u) << secondPseudo.name;
    // If the first has index n, the folder used up n + 1 and the second has n + 2, though they are
    // neighbours in the list.
    EXPECT_EQ(secondPseudo.index, firstPseudo.index + 2);

    // A second listing, as the other program makes it, gives the same order.
    BurnerJobRunner other{owner, LibburnEngineFactories(programFolder.folder())};
    const std::vector<BurnerDeviceInfo> again = other.ListWriters();
    ASSERT_EQ(again.size(), writers.size());
    for (size_t position = 0; position < writers.size(); ++position)
        EXPECT_EQ(again[position].name, writers[position].name);
}

TEST_F(PseudoDriveTest, DvdVideoDiscIsReadByLsdvdAndReplacesALongerOldDisc)
{
    const fs::path disc = discs / "disc.iso";
    // 8 MiB of old content, longer than the new disc, so the size check at the end shows that no
    // old tail is left.
    WriteBytes(disc, std::string(8 << 20, 'x'));
    SetPseudoDrives("stdio:" + disc.string());
    runner.ListWriters();
    BurnerJob job;
    job.dvdVideo = true;
    job.sourceFolder = DvdFolder();
    job.volumeLabel = "BURNED";
    // The pseudo-drive is last in the list, so its position is the count less one, whatever drives
    // the machine has.
    job.deviceIndex = static_cast<int32_t>(runner.writerIndices().size()) - 1;
    job.eject = true;
    ASSERT_EQ(WriteDisc(job), 1) << testing::PrintToString(owner.messages);
    EXPECT_EQ(owner.Percents().back(), 100);

    const ToolRun titles = Lsdvd(disc);
    EXPECT_NE(titles.output.find("Disc Title: BURNED"), std::string::npos) << titles.output;
    EXPECT_NE(titles.output.find("Title: 01"), std::string::npos) << titles.output;
    EXPECT_TRUE(HasUdfDescriptor(disc));
    // Whole 2048-byte sectors only.
    EXPECT_EQ(fs::file_size(disc) % 2048, 0u);
    EXPECT_LT(fs::file_size(disc), 8u << 20);
}

TEST_F(PseudoDriveTest, DataDiscIsReadByIsoinfo)
{
    const fs::path source = discs / "QvXVIDTemp";
    fs::create_directories(source / "empty");
    MakeAviFile(source / "1.avi");
    const fs::path disc = discs / "data.iso";
    SetPseudoDrives("stdio:" + disc.string());
    runner.ListWriters();
    BurnerJob job;
    job.sourceFolder = source.string();
    job.volumeLabel = "AVIDISC";
    job.deviceIndex = static_cast<int32_t>(runner.writerIndices().size()) - 1;
    ASSERT_EQ(WriteDisc(job), 1) << testing::PrintToString(owner.messages);

    const ToolRun listing = IsoInfo({"-J", "-l", "-i", disc.string()});
    EXPECT_NE(listing.output.find(" 1.avi"), std::string::npos) << listing.output;
    EXPECT_NE(listing.output.find("Directory listing of /empty/"), std::string::npos) << listing.output;
    EXPECT_NE(IsoInfo({"-d", "-i", disc.string()}).output.find("Volume id: AVIDISC"), std::string::npos);
    // A data disc carries UDF beside ISO 9660 and Joliet.
    EXPECT_TRUE(HasUdfDescriptor(disc));
}

TEST_F(PseudoDriveTest, CancelDuringTheWriteStopsIt)
{
    const fs::path source = discs / "big";
    fs::create_directories(source);
    for (const char* name : {"1.avi", "2.avi", "3.avi"})
        MakeSparseFile(source / name, 1LL << 30);
    // The null device swallows the disc, so nothing large is ever stored.
    SetPseudoDrives("stdio:/dev/null");
    runner.ListWriters();
    BurnerJob job;
    job.sourceFolder = source.string();
    job.deviceIndex = static_cast<int32_t>(runner.writerIndices().size()) - 1;
    // Waits for a percent above 0, so the cancel lands in a job that is already progressing. The
    // empty check must come first, as back() needs an element.
    owner.onDispatch = [&] {
        const std::vector<int32_t> percents = owner.Percents();
        if (!percents.empty() && percents.back() > 0)
            runner.requestCancel();
    };
    EXPECT_EQ(WriteDisc(job), 0);
    EXPECT_EQ(owner.messages, std::vector<std::string>{"IDataDisc Error: 0x000002"});
    // Progress that ended below 100 shows that the write was cut short rather than finished.
    EXPECT_LT(owner.Percents().back(), 100);
}

} // namespace
