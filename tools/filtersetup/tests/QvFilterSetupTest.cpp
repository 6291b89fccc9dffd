/*
 * Runs the QvFilterSetup tool as a child process on a seeded key store in a private program
 * folder, then checks what became of the store. The fixture seeds the store before each test, and
 * the tests with a table of cases seed it again for each case. Whole stores are compared in two
 * ways: byte for byte, to show that a run changed nothing, or as sets of lines from StoreLines(),
 * where the expected set is the seeded one with the tool's changes applied by hand.
 */
#include "platform/KeyStore.h"
#include "platform/Process.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PrivateProgramFolder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRunLimitMs = 60000;

const std::string kExtensions = "HKEY_CLASSES_ROOT\\Media Type\\Extensions\\";
const std::string kSourceFilter = "Source Filter";
const std::string kBurnerKey = "HKEY_CURRENT_USER\\Software\\Qvsoft\\Burner";
const std::string kFfdshowDefaultKey = "HKEY_CURRENT_USER\\Software\\GNU\\ffdshow\\default";
const std::string kQvsoftKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Qvsoft";
const std::string kFfdshowKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\GNU\\ffdshow";

const std::string kMp4Splitter = "{3CCC052E-BDEE-408A-BEA7-90914EF2964B}";
const std::string kMpegSplitter = "{1365BE7A-C86A-473C-9A41-C0A6E82C9FA3}";
const std::string kFlvSplitter = "{C9ECE7B3-1D8E-41F5-9F24-B255DF16C087}";
const std::string kOggSplitter = "{55DA30FC-F16B-49FC-BAA5-AE59FC65F82D}";
const std::string kOtherFilter = "{00000000-1111-2222-3333-444444444444}";

// Written out here rather than taken from the tool, so that an extension dropped from the tool's
// list makes the repair test fail.
const std::vector<std::string> kRepairedExtensions
    = {".mpg", ".mpeg", ".mkv", ".ts", ".mts", ".m2ts", ".flv", ".ogg", ".f4v", ".m4v"};

// A key has a line of its own beside those of its values, so a key left behind empty differs from
// a deleted one.
std::string KeyLine(const std::string& key)
{
    return key;
}

// The type is part of the line, so a number and a string with the same digits do not compare
// equal.
std::string ValueLine(const std::string& key, const std::string& name, const std::string& type, const std::string& data)
{
    return key + " | " + name + " = " + type + ":" + data;
}

// A missing attribute reads as empty, because a std::string must not be made from a null pointer.
std::string AttributeOf(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? value : "";
}

// Every key and every value of the store, one line each, so whole stores compare.
std::set<std::string> StoreLines(const fs::path& storePath)
{
    const std::string text = ReadBytes(storePath);
    TiXmlDocument document;
    document.Parse(text.c_str());
    std::set<std::string> lines;
    const TiXmlElement* root = document.RootElement();
    EXPECT_TRUE(root) << text;
    // EXPECT_TRUE only records the failure and goes on, so the null root has to be caught here.
    if (!root)
        return lines;
    // Keys are not nested in the file: each is a direct child of the root and carries its full
    // path.
    for (const TiXmlElement* key = root->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        const std::string path = AttributeOf(key, "path");
        lines.insert(KeyLine(path));
        for (const TiXmlElement* value = key->FirstChildElement("value"); value;
             value = value->NextSiblingElement("value"))
            lines.insert(
                ValueLine(path, AttributeOf(value, "name"), AttributeOf(value, "type"), AttributeOf(value, "data")));
    }
    return lines;
}

class QvFilterSetupTest : public testing::Test {
protected:
    // A failed ASSERT in SeedStore() returns only from SeedStore(); the wrapper makes it end the
    // setup too.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(SeedStore()); }

    // The store as the main program and the burner leave it: a pseudo-drive, ffdshow's
    // defaults and a ".mkv" key of other software.
    void SeedStore()
    {
        // Whatever an earlier case left would otherwise remain, since the writes below touch only
        // their own values.
        fs::remove(storePath());
        KeyStore store = this->store();
        ASSERT_TRUE(store.writeString(kBurnerKey, "PseudoDrives", "stdio:/tmp/qv-disc.iso"));
        ASSERT_TRUE(store.writeDword(kFfdshowDefaultKey, "isResize", 1));
        ASSERT_TRUE(store.writeDword(kFfdshowDefaultKey, "resizeDx", 720));
        ASSERT_TRUE(store.writeDword(kFfdshowDefaultKey, "flip", 0));
        ASSERT_TRUE(store.writeString(kExtensions + ".mkv", kSourceFilter, kOtherFilter));
    }

    KeyStore store() const { return KeyStore(m_programFolder.folder()); }
    fs::path storePath() const { return m_programFolder.path() / KeyStore::FileName; }
    std::string storeBytes() const { return ReadBytes(storePath()); }

    // One argument travels as the designed command line; none or two only as the bare vector.
    bool RunEndsWithZero(const std::vector<std::string>& arguments)
    {
        ChildProcess tool;
        const std::string program = m_programFolder.program("QvFilterSetup");
        const bool started = arguments.size() == 1 ? tool.startWithCommandLine(program, arguments.front())
                                                   : tool.start(program, arguments);
        EXPECT_TRUE(started) << tool.errorText();
        // The order matters: the exit status is asked for only once the tool has started and ended
        // within the limit. A tool that hangs or ends by other than success gives false.
        return started && tool.wait(HangLimitMs(kRunLimitMs)) && tool.exitStatus() && tool.exitStatus()->succeeded();
    }

    PrivateProgramFolder m_programFolder;
};

// What a command line must do to the store. Repair and Force are each recognised by a value that
// the seeded store lacks and only that run writes.
enum class Effect { None, Repair, Force };

// The tool acts only when it gets a single argument equal to "TRUE" or "FALSE", so another case,
// an added space or newline, a program name in front or a second argument must leave the store
// alone.
TEST_F(QvFilterSetupTest, OnlyACommandLineOfExactlyTrueOrFalseActs)
{
    const std::string program = m_programFolder.program("QvFilterSetup");
    const std::vector<std::pair<std::vector<std::string>, Effect>> cases = {
        {{"TRUE"}, Effect::Repair},
        {{"FALSE"}, Effect::Force},
        {{"true"}, Effect::None},
        {{"False"}, Effect::None},
        {{" TRUE"}, Effect::None},
        {{"TRUE "}, Effect::None},
        {{"FALSE\n"}, Effect::None},
        {{""}, Effect::None},
        {{"TRUEFALSE"}, Effect::None},
        {{"TRUE", "FALSE"}, Effect::None},
        {{"FALSE", "FALSE"}, Effect::None},
        {{}, Effect::None},
        {{program + " TRUE"}, Effect::None},
        {{"\"" + program + "\" FALSE"}, Effect::None},
    };
    for (const auto& [arguments, effect] : cases) {
        std::string label = std::to_string(arguments.size()) + " argument(s):";
        for (const std::string& argument : arguments)
            label += " [" + argument + "]";
        SCOPED_TRACE(label);
        ASSERT_NO_FATAL_FAILURE(SeedStore());
        // Taken after seeding, so a run without effect must leave the very same bytes.
        const std::string seeded = storeBytes();

        EXPECT_TRUE(RunEndsWithZero(arguments));

        if (effect == Effect::None) {
            EXPECT_EQ(storeBytes(), seeded);
        }
        // The seeded store has no "depth", so a repair writes an empty "pth"; has_value() is still
        // true, as an empty string is a value.
        EXPECT_EQ(store().readString(kFfdshowKey, "pth").has_value(), effect == Effect::Repair);
        // ".mov" is not in the seeded store and a repair does not write it, so its presence shows
        // that the source filters were set.
        EXPECT_EQ(store().readString(kExtensions + ".mov", kSourceFilter).has_value(), effect == Effect::Force);
    }
}

TEST_F(QvFilterSetupTest, ForceLeavesTheElevenSourceFiltersAndNoMkvKey)
{
    // An older table pointed ".mpg" at the MP4 splitter; the main program's table now owns it.
    ASSERT_TRUE(store().writeString(kExtensions + ".mpg", kSourceFilter, kMp4Splitter));
    std::set<std::string> expected;
    for (const std::string& line : StoreLines(storePath())) {
        // rfind() from position 0 can match only at the start, which makes this a prefix test.
        // Every extension line is left out, so the seeded ".mkv" key and the old ".mpg" value must
        // both be gone after the run.
        if (line.rfind(kExtensions, 0) != 0)
            expected.insert(line);
    }
    const std::vector<std::pair<std::string, std::string>> table = {
        {".mov", kMp4Splitter}, {".mp4", kMp4Splitter},  {".mpg", kMpegSplitter},  {".vob", kMpegSplitter},
        {".ts", kMpegSplitter}, {".mts", kMpegSplitter}, {".m2ts", kMpegSplitter}, {".flv", kFlvSplitter},
        {".f4v", kFlvSplitter}, {".m4v", kFlvSplitter},  {".ogg", kOggSplitter},
    };
    for (const auto& [extension, classId] : table) {
        expected.insert(KeyLine(kExtensions + extension));
        expected.insert(ValueLine(kExtensions + extension, kSourceFilter, "sz", classId));
    }

    EXPECT_TRUE(RunEndsWithZero({"FALSE"}));
    EXPECT_EQ(StoreLines(storePath()), expected);

    // A second run must find nothing to change, down to the bytes of the file.
    const std::string once = storeBytes();
    EXPECT_TRUE(RunEndsWithZero({"FALSE"}));
    EXPECT_EQ(storeBytes(), once);
}

TEST_F(QvFilterSetupTest, RepairSetsTheInstallPathAndDeletesTheTenExtensionKeys)
{
    using Depth = std::variant<std::monostate, std::string, std::uint32_t>;
    // The longest kind of folder that still fits. Each "\xC3\xA9" is two bytes in UTF-8 but one
    // UTF-16 unit, so the path has 1 + 257 = 258 units in 1 + 514 = 515 bytes. With the
    // terminating zero that is 259, below the tool's 260; a limit counted in bytes would refuse
    // it.
    std::string wide = "/";
    for (int i = 0; i < 257; ++i)
        wide += "\xC3\xA9";
    // One unit more: 1 + 258 = 259, and 260 with the terminating zero, which the tool treats as
    // unreadable.
    const std::string tooLong = "/" + std::string(258, 'a');
    struct Case {
        const char* label;
        Depth depth;
        std::string installPath;
    };
    const std::vector<Case> cases = {
        {"no depth", std::monostate{}, ""},
        {"a folder", std::string("/opt/qv/components"), "/opt/qv/components/"},
        {"258 UTF-16 units in 515 bytes", wide, wide + "/"},
        {"259 UTF-16 units, too long to read", tooLong, ""},
        {"a number", std::uint32_t{7}, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        ASSERT_NO_FATAL_FAILURE(SeedStore());
        KeyStore store = this->store();
        for (const std::string& extension : kRepairedExtensions)
            ASSERT_TRUE(store.writeString(kExtensions + extension, kSourceFilter, kOtherFilter));
        // ".mov" and ".avi" are not among the ten, so their keys must survive the repair.
        ASSERT_TRUE(store.writeString(kExtensions + ".mov", kSourceFilter, kMp4Splitter));
        ASSERT_TRUE(store.writeString(kExtensions + ".avi", kSourceFilter, kOtherFilter));
        // The monostate case matches neither this branch nor the next, so "depth" stays unset.
        if (const auto* text = std::get_if<std::string>(&test.depth)) {
            ASSERT_TRUE(store.writeString(kQvsoftKey, "depth", *text));
        }
        // A "depth" stored as a number must count as unreadable text and give an empty install
        // path.
        if (const auto* number = std::get_if<std::uint32_t>(&test.depth)) {
            ASSERT_TRUE(store.writeDword(kQvsoftKey, "depth", *number));
        }
        // Read after all the writes above, so that only the repair's own changes remain to be
        // applied to it.
        std::set<std::string> expected = StoreLines(storePath());
        for (const std::string& extension : kRepairedExtensions) {
            expected.erase(KeyLine(kExtensions + extension));
            // Deleting a key takes its value with it, so both lines must go.
            expected.erase(ValueLine(kExtensions + extension, kSourceFilter, "sz", kOtherFilter));
        }
        // The seeded ffdshow key lies under HKEY_CURRENT_USER; this one is new, so the key's line
        // is expected as well as the value's. It appears even when the install path is empty.
        expected.insert(KeyLine(kFfdshowKey));
        expected.insert(ValueLine(kFfdshowKey, "pth", "sz", test.installPath));

        EXPECT_TRUE(RunEndsWithZero({"TRUE"}));
        EXPECT_EQ(StoreLines(storePath()), expected);

        const std::string once = storeBytes();
        EXPECT_TRUE(RunEndsWithZero({"TRUE"}));
        EXPECT_EQ(storeBytes(), once);
    }
}

// The dialog waits for the tool's own process only: once it has ended, all its work must
// be done, and nothing beside our key store may have changed.
TEST_F(QvFilterSetupTest, NoWorkOutlivesTheToolAndNothingButTheKeyStoreChanges)
{
    // Records size and modification time by path for the regular files. The prefix test leaves out
    // the key store and also any file whose name begins with the store's name.
    const auto otherFiles = [this] {
        std::map<std::string, std::pair<std::uintmax_t, std::int64_t>> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_programFolder.path())) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && name.rfind(KeyStore::FileName, 0) != 0)
                files[entry.path().string()] = {entry.file_size(), entry.last_write_time().time_since_epoch().count()};
        }
        return files;
    };
    const auto before = otherFiles();
    // The store is not seeded again between the two runs, so the checks after the loop see the
    // result of a repair followed by setting the filters.
    for (const std::string commandLine : {"TRUE", "FALSE"}) {
        SCOPED_TRACE(commandLine);
        ChildProcess tool;
        ASSERT_TRUE(tool.startWithCommandLine(m_programFolder.program("QvFilterSetup"), commandLine))
            << tool.errorText();
        ASSERT_TRUE(tool.wait(HangLimitMs(kRunLimitMs)));
        // kill() sets errno only when it fails, so an old value must not be taken for its answer.
        errno = 0;
        // Signal 0 delivers nothing and only asks whether a target exists; the negative id names
        // the process group with the tool's id. ESRCH means that the group has no process left,
        // while EPERM would mean that one remains.
        EXPECT_EQ(kill(-tool.pid(), 0), -1) << "a process of the tool's group still runs";
        EXPECT_EQ(errno, ESRCH);
    }
    // Written empty by the repair, as no "depth" is seeded, and left so by the second run.
    EXPECT_EQ(store().readString(kFfdshowKey, "pth"), "");
    EXPECT_EQ(store().readString(kExtensions + ".ogg", kSourceFilter), kOggSplitter);
    EXPECT_EQ(otherFiles(), before);
}

} // namespace
