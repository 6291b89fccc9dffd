// The skin resource file is checked whole before it is registered: a damaged one is
// refused, where Qt would follow its offsets out of the file at the first picture read.
#include "controls/CSkinImage.h"
#include "controls/ResourceFileCheck.h"
#include "controls/SkinResourceLibrary.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/DamagedBytes.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ToolRun.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace {

const std::string kResourceFile = BuildProgramFolder() + "skin/QvRes.rcc";
constexpr int kTimeLabelBitmap = 194;
constexpr int kBackgroundJpeg = 195;

// The built file and the places of its tree, to damage one field at a time.
class ResourceBytes {
public:
    // Header and nodes are read by fixed offsets: the format version at 4, the start of the tree
    // at 8 and of the payloads at 12. From version 2 on a node takes 22 bytes instead of 14, so
    // every later node address depends on this choice.
    ResourceBytes()
        : bytes(ReadBytes(kResourceFile))
    {
        m_tree = get32(8);
        m_payloads = get32(12);
        m_nodeBytes = get32(4) >= 2 ? 22 : 14;
    }

    std::uint32_t get32(std::size_t at) const
    {
        std::uint32_t value = 0;
        // The file stores numbers with the high byte first: 00 00 01 02 reads as 258. The cast to
        // unsigned char stops a byte such as F0 from being sign-extended over the upper bits. at()
        // throws on a file that is too short.
        for (std::size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
        return value;
    }
    void put32(std::size_t at, std::uint32_t value)
    {
        for (std::size_t i = 0; i < 4; ++i)
            bytes.at(at + i) = static_cast<char>(value >> (24 - 8 * i));
    }
    void put16(std::size_t at, std::uint16_t value)
    {
        bytes.at(at) = static_cast<char>(value >> 8);
        bytes.at(at + 1) = static_cast<char>(value);
    }

    std::size_t node(std::uint32_t index) const { return m_tree + index * m_nodeBytes; }
    // The flags take two bytes at offset 4 of a node, high byte first, so bit 0x02 sits in the
    // byte at 5.
    bool isDirectory(std::uint32_t index) const { return (bytes.at(node(index) + 5) & 0x02) != 0; }
    std::uint32_t firstChild(std::uint32_t index) const { return get32(node(index) + 10); }
    // The first picture a lookup can reach: first children down from the root.
    std::uint32_t firstFile() const
    {
        // Needs a sound tree: the loop ends only when it meets a file, and a directory that lists
        // itself would keep it going for ever.
        std::uint32_t index = firstChild(0);
        while (isDirectory(index))
            index = firstChild(index);
        return index;
    }
    // Offset 10 of a node holds a payload offset for a file and a first child index for a
    // directory, so this is meaningful for files only.
    std::size_t payload(std::uint32_t file) const { return m_payloads + get32(node(file) + 10); }

    std::string bytes;

private:
    std::size_t m_tree = 0;
    std::size_t m_payloads = 0;
    std::size_t m_nodeBytes = 0;
};

TEST(SkinResourceFile, SoundFileGivesItsPictures)
{
    TemporaryFolder folder;
    WriteBytes(folder / "QvRes.rcc", ResourceBytes().bytes);
    EXPECT_TRUE(IsSoundResourceFile(ResourceBytes().bytes));
    SkinResourceLibrary library;
    ASSERT_TRUE(library.load((folder / "QvRes.rcc").string()));
    EXPECT_FALSE(library.bitmap(kTimeLabelBitmap).isNull());
    EXPECT_FALSE(library.resource(kBackgroundJpeg, SkinResourceKind::Jpeg).isEmpty());
}

TEST(SkinResourceFile, DamagedTreeIsRefusedBeforeAnyPictureIsRead)
{
    const ResourceBytes sound;
    const std::uint32_t directory = sound.firstChild(0);
    const std::uint32_t file = sound.firstFile();
    ASSERT_TRUE(sound.isDirectory(directory));
    // 0x7FFFFFF0 is 15 below the signed 32-bit limit, so adding a small offset could overflow, and
    // 0xFFFFFFF0 reads as -16 when signed. 0x00FFFFFF nodes of 22 bytes would need about 369 MB.
    const struct {
        const char* what;
        std::function<void(ResourceBytes&)> damage;
    } rows[] = {
        {"cut short", [](ResourceBytes& rcc) { rcc.bytes.resize(rcc.bytes.size() / 2); }},
        {"the root's children past the end", [](ResourceBytes& rcc) { rcc.put32(rcc.node(0) + 10, 0x00FFFFFF); }},
        {"the root's child count past the end", [](ResourceBytes& rcc) { rcc.put32(rcc.node(0) + 6, 0x00FFFFFF); }},
        {"a directory that holds itself",
         [directory](ResourceBytes& rcc) { rcc.put32(rcc.node(directory) + 10, directory); }},
        {"a name past the end", [directory](ResourceBytes& rcc) { rcc.put32(rcc.node(directory), 0x7FFFFFF0); }},
        {"a negative name offset", [directory](ResourceBytes& rcc) { rcc.put32(rcc.node(directory), 0xFFFFFFF0); }},
        {"a payload past the end", [file](ResourceBytes& rcc) { rcc.put32(rcc.node(file) + 10, 0x7FFFFFF0); }},
        {"a payload longer than the file", [file](ResourceBytes& rcc) { rcc.put32(rcc.payload(file), 0x7FFFFFF0); }},
        {"a packed picture that unpacks to 4 GiB",
         [file](ResourceBytes& rcc) {
             // Flag 0x01 marks the payload as compressed. Its data then starts with the unpacked
             // size, four bytes after the start of the payload's own length, and 0xFFFFFFF0 claims
             // 16 bytes less than 4 GiB.
             rcc.put16(rcc.node(file) + 4, 0x01);
             rcc.put32(rcc.payload(file) + 4, 0xFFFFFFF0);
         }},
        {"unknown node flags", [file](ResourceBytes& rcc) { rcc.put16(rcc.node(file) + 4, 0x80); }},
    };
    TemporaryFolder folder;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh copy for each row keeps the damages from adding up.
        ResourceBytes damaged;
        row.damage(damaged);
        EXPECT_FALSE(IsSoundResourceFile(damaged.bytes));
        WriteBytes(folder / "QvRes.rcc", damaged.bytes);
        SkinResourceLibrary library;
        EXPECT_FALSE(library.load((folder / "QvRes.rcc").string()));
        // A refused load must leave the library empty, not half registered.
        EXPECT_TRUE(library.bitmap(kTimeLabelBitmap).isNull());
        EXPECT_TRUE(library.resource(kBackgroundJpeg, SkinResourceKind::Jpeg).isEmpty());
    }
}

// A picture of a resource file far larger than any place of a skin is refused by its
// header, never decoded; a picture of its size beside it is.
TEST(SkinResourceFile, APictureFarLargerThanAnyPlaceIsNeverDecoded)
{
    TemporaryFolder folder;
    std::filesystem::create_directories(folder / "bitmap");
    // 16384 x 16384 pixels take 32 MiB at one bit each but would take 1 GiB decoded to 32 bits
    // each.
    WriteBytes(folder / "bitmap/194.bmp", OneBitBitmap(16384, 16384));
    WriteBytes(folder / "bitmap/221.bmp", OneBitBitmap(65, 19));
    WriteBytes(folder / "skin.qrc",
               "<RCC><qresource prefix=\"/\"><file>bitmap/194.bmp</file><file>bitmap/221.bmp</file></qresource></RCC>");
    const ToolRun rcc = RunTool("/usr/lib/qt6/libexec/rcc", {"-binary", "skin.qrc", "-o", "skin.rcc"},
                                ToolText::OutputAndError, folder.folder());
    ASSERT_TRUE(rcc.succeeded) << rcc.output;
    SkinResourceLibrary library;
    ASSERT_TRUE(library.load((folder / "skin.rcc").string()));
    // The raw bytes are still handed out; the size limit applies where a picture is made from
    // them.
    EXPECT_FALSE(library.resource(194, SkinResourceKind::Bitmap).isEmpty());
    EXPECT_TRUE(library.bitmap(194).isNull());
    CSkinImage image;
    EXPECT_FALSE(image.LoadFromResource(&library, 194, SkinResourceKind::Bitmap));
    EXPECT_EQ(library.bitmap(221).size(), QSize(65, 19));
    EXPECT_TRUE(image.LoadFromResource(&library, 221, SkinResourceKind::Bitmap));
}

} // namespace
