#include "platform/WholeFile.h"

#include "platform/FileDescriptor.h"
#include "platform/Process.h"
#include "platform/ProcessMark.h"
#include "platform/tests/PlatformPeer.h"
#include "tests/support/CallStop.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// A settings record or template header named by a fixed path: a named pipe there would
// hold the reader for ever, a folder is no record.
TEST(WholeFile, PrefixReadsRegularFilesOnly)
{
    TemporaryFolder folder;
    const std::string record = (folder.path() / "record.dat").string();
    ASSERT_TRUE(WriteWholeFile(record, "abcdef", 6));
    const std::string pipe = (folder.path() / "record.fifo").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

    std::array<char, 4> bytes{};
    EXPECT_EQ(ReadFilePrefix(record, bytes.data(), bytes.size()), 4);
    EXPECT_EQ(std::string(bytes.data(), 4), "abcd");
    EXPECT_EQ(ReadFilePrefix(pipe, bytes.data(), bytes.size()), -1);
    EXPECT_EQ(ReadFilePrefix(folder.path().string(), bytes.data(), bytes.size()), -1);
    EXPECT_EQ(ReadFilePrefix((folder.path() / "missing").string(), bytes.data(), bytes.size()), -1);
}

// A whole file is read only when it is a regular file within the bound; nothing else is
// waited on or read without end.
TEST(WholeFile, WholeReadTakesRegularFilesWithinTheBoundOnly)
{
    TemporaryFolder folder;
    const std::filesystem::path file = folder / "store.xml";
    ASSERT_TRUE(WriteWholeFile(file.string(), "abcdef", 6));
    const std::filesystem::path pipe = folder / "store.fifo";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::filesystem::path endless = folder / "endless.xml";
    std::filesystem::create_symlink("/dev/zero", endless);
    const std::filesystem::path linked = folder / "linked.xml";
    std::filesystem::create_symlink(file, linked);

    const struct {
        std::filesystem::path path;
        std::size_t maxBytes;
        std::optional<std::string> bytes;
    } rows[] = {
        {file, 6, "abcdef"},
        {linked, 100, "abcdef"},
        {file, 5, std::nullopt},
        {pipe, 100, std::nullopt},
        {endless, 100, std::nullopt},
        {folder.path(), 100, std::nullopt},
        {folder / "missing", 100, std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ReadWholeFile(row.path.string(), row.maxBytes), row.bytes) << row.path << " " << row.maxBytes;
}

// A writer killed while it wrote the settings leaves its temporary file, named by its mark; the
// next start takes that away, and leaves the temporary files of a writer that runs (this
// process), of another account, of another file, of the unmarked kind no mark judges, and a
// folder of a killed writer's name.
TEST(WholeFile, KilledWritersTemporaryFileGoesAndNoOtherFile)
{
    const TemporaryFolder folder;
    const std::string path = (folder / "qvoptions.mps").string();
    FileDescriptor readEnd;
    FileDescriptor writeEnd;
    ASSERT_EQ(FileDescriptor::MakePipe(readEnd, writeEnd), 0);
    ChildProcess writer;
    ASSERT_TRUE(writer.start(TestProgramFolder() + kPeerProgramName, {"writemarked " + path},
                             ProcessSetup{.output = writeEnd.get()}))
        << writer.errorText();
    writeEnd.reset();
    std::string mark;
    for (std::string byte; (byte = ReadFromPipe(readEnd.get(), 1)) != "\n";) {
        ASSERT_EQ(byte.size(), 1u) << "the writer ended after \"" << mark << "\"";
        mark += byte;
    }
    const std::string killedWrite = path + ".tmp." + mark + ".0";
    {
        CallStop heldWrite(writer.pid(), "fsync", killedWrite, CallStop::Children::Left, folder.path());
        if (!heldWrite.attached())
            GTEST_SKIP() << heldWrite.whyNot();
        WriteBytes(path + ".go", "");
        const pid_t held = heldWrite.stopped(std::chrono::seconds(20));
        heldWrite.letGo();
        ASSERT_EQ(held, writer.pid()) << "the writer wrote no " << killedWrite;
    }
    writer.kill();
    ASSERT_TRUE(writer.wait(HangLimitMs(20000)));
    ASSERT_TRUE(std::filesystem::exists(killedWrite));

    const std::string mine = ThisProcessMark();
    const std::string otherAccount = mark.substr(0, mark.find('.', mark.find('.') + 1) + 1) + "4294967294"
        + mark.substr(mark.find('.', mark.find('.', mark.find('.') + 1) + 1));
    const std::vector<std::string> kept = {path + ".tmp." + mine + ".0", path + ".tmp." + otherAccount + ".1",
                                           (folder / "qveoptions.dat.tmp.").string() + mark + ".0",
                                           path + ".tmp" + std::to_string(writer.pid()) + ".0"};
    for (const std::string& file : kept)
        WriteBytes(file, "kept");
    const std::string folderOfTheName = path + ".tmp." + mark + ".1";
    std::filesystem::create_directory(folderOfTheName);

    RemoveKilledWrites(path);
    EXPECT_FALSE(std::filesystem::exists(killedWrite));
    for (const std::string& file : kept)
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_TRUE(std::filesystem::is_directory(folderOfTheName));
}

} // namespace
