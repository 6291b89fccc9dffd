/*
 * Checks that a KeyStore keeps text and 32-bit values in an XML file without losing, mixing up or
 * damaging them. The fixture gives each test a fresh folder and a store on it. Tests often write
 * through that store and read through a second one on the same folder, or write from a forked
 * process, so that the file is what carries the values. The damage tests put bad content at the
 * store's path and look for the copy set aside; the failure tests compare the file's bytes before
 * and after a refused write.
 */
#include "platform/KeyStore.h"
#include "platform/XmlFile.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kXvidKey = "HKEY_CURRENT_USER\\Software\\GNU\\Xvid";
const std::string kBurnerKey = "HKEY_CURRENT_USER\\Software\\Qvsoft\\Burner";

class KeyStoreTest : public testing::Test {
protected:
    std::filesystem::path storePath() const { return m_folder / KeyStore::FileName; }
    // Gives bare names of everything in the folder, so a test sees the lock file, copies set aside
    // and leftovers as well as the store.
    std::set<std::string> folderEntries() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Must stay above m_store, whose initializer uses it: members are made in the order of
    // declaration and destroyed in reverse, so the folder outlives the store.
    TemporaryFolder m_folder;
    KeyStore m_store{m_folder.folder()};
};

// Exit code of a forked child that ran body; the child never returns into the test.
template <typename Body> int RunInChild(Body body)
{
    const pid_t pid = fork();
    // _exit runs no destructors and no exit handlers, so the child does not remove the temporary
    // folder that the parent still uses.
    if (pid == 0)
        _exit(body());
    int status = 0;
    // A failed fork or wait and a death by signal all give -1, which no child can return, as exit
    // codes run from 0 to 255.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(KeyStoreTest, ValuesSurviveARestartWithTheirTextIntact)
{
    // Covers UTF-8 characters of two, three and four bytes, XML markup, and white space. An XML
    // reader turns raw tabs and line breaks in an attribute into spaces, so they come back intact
    // only if they were written escaped.
    const std::vector<std::string> texts = {
        "",
        "{3CCC052E-BDEE-408A-BEA7-90914EF2964B}",
        "caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x8E\xAC",
        "<value name=\"x\" data='y'> & &amp; ]]>",
        "  two  spaces  ",
        "line one\nline two\r\n\ttab",
        "stdio:/tmp/disc one.iso;stdio:/tmp/disc two.iso",
    };
    for (std::size_t i = 0; i < texts.size(); ++i)
        ASSERT_TRUE(m_store.writeString(kBurnerKey, "text" + std::to_string(i), texts[i]));
    // Both ends of the 32-bit range: 0xFFFFFFFF is 4294967295, which a signed 32-bit number could
    // not hold.
    const std::vector<std::uint32_t> numbers = {0, 1, 6000, 0xFFFFFFFFu};
    for (std::size_t i = 0; i < numbers.size(); ++i)
        ASSERT_TRUE(m_store.writeDword(kXvidKey, "number" + std::to_string(i), numbers[i]));

    const KeyStore restarted(m_folder.folder());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(restarted.readString(kBurnerKey, "text" + std::to_string(i)), texts[i]) << "text " << i;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(restarted.readDword(kXvidKey, "number" + std::to_string(i)), numbers[i]) << "number " << i;

    // A value is read only as the type it was written with; missing things read empty.
    EXPECT_EQ(restarted.readDword(kBurnerKey, "text1"), std::nullopt);
    // "number2" holds 6000, yet is not handed out as the text "6000".
    EXPECT_EQ(restarted.readString(kXvidKey, "number2"), std::nullopt);
    EXPECT_EQ(restarted.readString(kBurnerKey, "missing"), std::nullopt);
    EXPECT_EQ(restarted.readDword("HKEY_CURRENT_USER\\Software\\Missing", "number0"), std::nullopt);

    // Writing again replaces the value, also with the other type.
    ASSERT_TRUE(m_store.writeDword(kBurnerKey, "text1", 7));
    // This store was made before the write and still gives the new value, so a store must not
    // answer from what it read earlier.
    EXPECT_EQ(restarted.readDword(kBurnerKey, "text1"), 7u);
    EXPECT_EQ(restarted.readString(kBurnerKey, "text1"), std::nullopt);
}

TEST_F(KeyStoreTest, ConcurrentWritersOfTwoProcessesLoseNoValue)
{
    constexpr int kWritesPerProcess = 40;
    // Each process makes its own store after the fork, so the two have only the folder in common.
    // A failed write ends the run with 1, which becomes the child's exit code.
    const auto writeMany = [this](const std::string& prefix) {
        KeyStore store(m_folder.folder());
        for (int i = 0; i < kWritesPerProcess; ++i) {
            if (!store.writeDword(kXvidKey, prefix + std::to_string(i), std::uint32_t(i)))
                return 1;
        }
        return 0;
    };
    // RunInChild would not do here: it waits for the child before it returns, and the two writers
    // have to run at the same time.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
        _exit(writeMany("child"));
    const int parentResult = writeMany("parent");
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(parentResult, 0);

    // If both writers started from the same state of the file, the later one would drop the
    // other's new value. So all 80 values, 40 from each process, must be there.
    for (int i = 0; i < kWritesPerProcess; ++i) {
        EXPECT_EQ(m_store.readDword(kXvidKey, "child" + std::to_string(i)), std::uint32_t(i)) << i;
        EXPECT_EQ(m_store.readDword(kXvidKey, "parent" + std::to_string(i)), std::uint32_t(i)) << i;
    }
}

TEST_F(KeyStoreTest, KeysAndNamesMatchWithoutCaseAndKeepTheirFirstSpelling)
{
    ASSERT_TRUE(m_store.writeDword(kXvidKey, "bitrate", 6000));
    // The bytes C3 84 are a capital A with umlaut and C3 A4, used further down, the small one:
    // matching without case goes beyond ASCII.
    ASSERT_TRUE(m_store.writeString("HKEY_CURRENT_USER\\Software\\\xC3\x84rger", "Name", "first"));

    EXPECT_EQ(m_store.readDword("hkey_current_user\\SOFTWARE\\gnu\\xvid", "BITRATE"), 6000u);
    ASSERT_TRUE(m_store.writeDword("HKEY_CURRENT_USER\\software\\gnu\\XVID", "BitRate", 800));
    ASSERT_TRUE(m_store.writeString("HKEY_CURRENT_USER\\Software\\\xC3\xA4RGER", "name", "second"));

    EXPECT_EQ(m_store.readDword(kXvidKey, "bitrate"), 800u);
    EXPECT_EQ(m_store.readString("HKEY_CURRENT_USER\\Software\\\xC3\x84rger", "Name"), "second");
    // Reading through the store ignores case and cannot tell which spelling was stored, so the raw
    // file is searched, where case counts: "XVID" does not match "Xvid".
    const std::string file = ReadBytes(storePath());
    EXPECT_NE(file.find(kXvidKey), std::string::npos) << file;
    EXPECT_NE(file.find("\"bitrate\""), std::string::npos) << file;
    EXPECT_EQ(file.find("XVID"), std::string::npos) << file;
    EXPECT_EQ(file.find("BitRate"), std::string::npos) << file;
    EXPECT_EQ(file.find("\xC3\xA4RGER"), std::string::npos) << file;
}

TEST_F(KeyStoreTest, DeleteKeyTakesItsSubKeysButNotKeysThatOnlyShareAPrefix)
{
    const std::string extensions = "HKEY_CLASSES_ROOT\\Media Type\\Extensions";
    ASSERT_TRUE(m_store.writeString(extensions + "\\.mkv", "Source Filter", "{A}"));
    ASSERT_TRUE(m_store.writeString(extensions + "\\.mkv", "Other", "{B}"));
    ASSERT_TRUE(m_store.writeString(extensions + "\\.mkv\\Sub", "Source Filter", "{C}"));
    // Starts with the same characters as ".mkv" but is its sibling. Only a backslash after the
    // name makes a sub-key, so a plain prefix comparison would delete this one too.
    ASSERT_TRUE(m_store.writeString(extensions + "\\.mkvx", "Source Filter", "{D}"));
    ASSERT_TRUE(m_store.writeString(extensions, "Root", "{E}"));

    ASSERT_TRUE(m_store.deleteValue(extensions + "\\.MKV", "other"));
    EXPECT_EQ(m_store.readString(extensions + "\\.mkv", "Other"), std::nullopt);
    EXPECT_EQ(m_store.readString(extensions + "\\.mkv", "Source Filter"), "{A}");

    ASSERT_TRUE(m_store.deleteKey(extensions + "\\.MKV"));
    EXPECT_EQ(m_store.readString(extensions + "\\.mkv", "Source Filter"), std::nullopt);
    EXPECT_EQ(m_store.readString(extensions + "\\.mkv\\Sub", "Source Filter"), std::nullopt);
    EXPECT_EQ(m_store.readString(extensions + "\\.mkvx", "Source Filter"), "{D}");
    EXPECT_EQ(m_store.readString(extensions, "Root"), "{E}");

    // Deleting what is not there succeeds and leaves the file as it was.
    const std::string before = ReadBytes(storePath());
    EXPECT_TRUE(m_store.deleteKey(extensions + "\\.ogg"));
    EXPECT_TRUE(m_store.deleteValue(extensions, "missing"));
    EXPECT_EQ(ReadBytes(storePath()), before);
}

TEST_F(KeyStoreTest, DamagedFileIsKeptAsideAndTheUserToldOnce)
{
    // Among these are a file cut off inside a tag, well-formed XML with the wrong root element,
    // and a text cut inside a three-byte character. The NUL is added as a char, since a literal
    // would end at it.
    const std::vector<std::string> damaged = {
        "",
        "not xml at all",
        "<registry><key path=\"A\"><value name=\"v\" type=\"sz\" data=\"x\"",
        "<settings><key path=\"A\"><value name=\"v\" type=\"sz\" data=\"x\"/></key></settings>",
        std::string("<registry>") + '\0' + "\xFF\xFE<key",
        "<registry><key path=\"A\"><value name=\"v\" type=\"sz\" data=\"\xE4\xB8",
    };
    // Maps the name of each copy set aside to the bytes it should hold. It also tells a round's
    // new copy from those of earlier rounds, 12 rounds in all.
    std::map<std::string, std::string> keptCopies;
    for (const std::string& bytes : damaged) {
        // Met first by a reader (the workers only read), then by a writer.
        for (const bool readFirst : {true, false}) {
            SCOPED_TRACE(testing::PrintToString(bytes) + (readFirst ? " read first" : " written first"));
            // Overwrites the healthy store that the round before left behind.
            WriteBytes(storePath(), bytes);
            testing::internal::CaptureStderr();
            if (readFirst) {
                EXPECT_EQ(m_store.readString("A", "v"), std::nullopt);
            }
            // After a read has met the damage, this write must find a fresh start and neither
            // report nor set aside anything again.
            ASSERT_TRUE(m_store.writeString(kBurnerKey, "PseudoDrives", "stdio:/tmp/disc.iso"));
            EXPECT_EQ(KeyStore(m_folder.folder()).readString(kBurnerKey, "PseudoDrives"), "stdio:/tmp/disc.iso");
            EXPECT_EQ(m_store.readString("A", "v"), std::nullopt);
            const std::string told = testing::internal::GetCapturedStderr();

            std::vector<std::string> newCopies;
            for (const std::string& name : folderEntries()) {
                if (name.starts_with("registry.xml.damaged-") && !keptCopies.contains(name))
                    newCopies.push_back(name);
            }
            ASSERT_EQ(newCopies.size(), 1u) << told;
            keptCopies[newCopies.front()] = bytes;
            // One line break means one message, though several reads and a write ran since the
            // capture began.
            EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
            EXPECT_NE(told.find(newCopies.front()), std::string::npos) << told;
        }
    }
    // Copies kept within the same second replace none of the earlier ones.
    for (const auto& [name, bytes] : keptCopies)
        EXPECT_EQ(ReadBytes(m_folder / name), bytes) << name;

    // A well-formed file is kept in place, even with a value that does not read.
    const std::string wellFormed
        = "<registry><key path=\"A\"><value name=\"v\" type=\"dword\" data=\"12x\"/></key></registry>";
    // "12x" is no number, but the XML is sound. Only that value is lost to the reader: no message
    // is printed and the file is not touched.
    WriteBytes(storePath(), wellFormed);
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_store.readDword("A", "v"), std::nullopt);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ReadBytes(storePath()), wellFormed);
}

// Files that no XML reader of the system opens or parses: each one is kept aside like
// any damaged store, and the store starts afresh, where it would otherwise block, overflow
// the stack or grow without end at every start.
TEST_F(KeyStoreTest, StoreThatNoXmlReaderTakesIsKeptAside)
{
    // Opens 100000 elements and closes none. The text has only 10 + 5 * 100000 = 500010 bytes, so
    // it is the depth and not the size that is tested; a parser that calls itself for each level
    // would run out of stack.
    const std::string deep = std::string("<registry>") + [] {
        std::string nested;
        for (int level = 0; level < 100000; ++level)
            nested += "<key>";
        return nested;
    }();
    // Each row pairs a label for the trace with a function that creates the bad store at the given
    // path, which must be free by then.
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
    } rows[] = {
        {"nested 100000 deep", [&](const std::filesystem::path& path) { WriteBytes(path, deep); }},
        {"named pipe", [](const std::filesystem::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"link to /dev/zero",
         [](const std::filesystem::path& path) { std::filesystem::create_symlink("/dev/zero", path); }},
        {"larger than any XML file",
         [](const std::filesystem::path& path) {
             WriteBytes(path, "<registry/>");
             // Growing the file fills it with zero bytes, so nothing that large has to be written;
             // one byte above the limit is the smallest size that is too large.
             std::filesystem::resize_file(path, kMaxXmlFileBytes + 1);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The round before ended with a healthy store here, and mkfifo and create_symlink fail on
        // a name that is taken. In the first round there is nothing to remove, which is no error.
        std::filesystem::remove(storePath());
        row.make(storePath());
        testing::internal::CaptureStderr();
        EXPECT_EQ(m_store.readString(kBurnerKey, "PseudoDrives"), std::nullopt);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find("registry.xml.damaged-"), std::string::npos) << told;
        ASSERT_TRUE(m_store.writeString(kBurnerKey, "PseudoDrives", "stdio:/tmp/disc.iso"));
        EXPECT_EQ(KeyStore(m_folder.folder()).readString(kBurnerKey, "PseudoDrives"), "stdio:/tmp/disc.iso");
        // Rules out that the write went through the pipe or the link: a link to /dev/zero would be
        // seen here as a device.
        EXPECT_TRUE(std::filesystem::is_regular_file(storePath()));
    }
    const std::set<std::string> entries = folderEntries();
    // One copy for each row, so none replaced another, not even when made in quick succession.
    // std::ssize gives a signed number to match the count.
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const std::string& name) { return name.starts_with("registry.xml.damaged-"); }),
              std::ssize(rows));
}

TEST_F(KeyStoreTest, FailedWriteReturnsFalseAndKeepsTheOldFile)
{
    KeyStore nowhere((m_folder / "missing").string() + "/");
    EXPECT_FALSE(nowhere.writeDword(kXvidKey, "mode", 1));
    // Deleting a missing key succeeds in a folder that exists; here the store cannot work in its
    // folder at all, and that is reported.
    EXPECT_FALSE(nowhere.deleteKey(kXvidKey));

    ASSERT_TRUE(m_store.writeString(kBurnerKey, "PseudoDrives", "stdio:/tmp/disc.iso"));
    const std::string before = ReadBytes(storePath());

    // A file size limit makes the write of the new file fall short, even for root.
    const int childResult = RunInChild([this, &before] {
        // By default this signal ends the process that passes the limit. Ignored, the write fails
        // with an error instead, which the store can then report.
        std::signal(SIGXFSZ, SIG_IGN);
        // Room for the present file and 16 bytes more, far too little for the 65536 characters
        // written below. The limit holds for the whole process, hence the child.
        const rlimit limit{before.size() + 16, before.size() + 16};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
        // The exit code tells the cases apart: 0 for a write that was refused as expected, 1 for
        // one that claimed success, 2 if the limit could not be set.
        return m_store.writeString(kBurnerKey, "Large", std::string(64 * 1024, 'x')) ? 1 : 0;
    });
    EXPECT_EQ(childResult, 0);
    EXPECT_EQ(ReadBytes(storePath()), before);
    // The write that fell short must leave no partial file behind, only the store and its lock
    // file.
    EXPECT_EQ(folderEntries(), (std::set<std::string>{"registry.xml", "registry.xml.lock"}));

    // Texts the file cannot hold faithfully are refused.
    EXPECT_FALSE(m_store.writeString(kBurnerKey, "Latin1", "caf\xE9"));
    // The length is given because a string made from the literal alone would stop at the NUL and
    // be just "a".
    EXPECT_FALSE(m_store.writeString(kBurnerKey, "WithNul", std::string("a\0b", 3)));
    // Key paths are held to the same rule as texts: the byte FF never occurs in UTF-8.
    EXPECT_FALSE(m_store.writeDword("HKEY_CURRENT_USER\\\xFF", "value", 1));
    EXPECT_EQ(ReadBytes(storePath()), before);
}

} // namespace
