/*
 * Tests CBitmapFile against .bmp files assembled in memory. TestBmp turns plain fields into file
 * bytes, the fixture writes them to a temporary folder, and the reader loads them from there;
 * expected pixels are listed top row first, while most files store the bottom row first. Refusal
 * cases start from a valid file and change what the case is about, so the builders must stay valid
 * for those cases to prove anything. The last tests cover what happens to a held picture, copying
 * pixels in, and building from memory without a file.
 */
#include "controls/helpers/CBitmapFile.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Low byte first, as .bmp files store their numbers: 0x7C00 is written as 00 7C.
void Put16(std::string& bytes, std::uint16_t value)
{
    bytes += char(value & 0xFF);
    bytes += char(value >> 8);
}

void Put32(std::string& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes += char((value >> (8 * i)) & 0xFF);
}

// Blue comes first in the file, the reverse of the order in which QRgb names its channels.
std::string Bgr(QRgb color)
{
    return {char(qBlue(color)), char(qGreen(color)), char(qRed(color))};
}

// A .bmp file built field by field, independently of the code under test.
struct TestBmp {
    std::string type = "BM";
    // Added to the true file size in the size field: 0 tells the truth, -1 claims one byte too
    // few.
    std::int64_t fileSizeDelta = 0;
    // When unset, the offset points just past the table, where bytes() really puts the pixels.
    std::optional<std::uint32_t> pixelOffset;
    // Changes the stated size alone; bytes() writes a 40-byte header whatever this says.
    std::uint32_t headerSize = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::string table; // colour masks and colour table
    std::string pixels;

    std::string bytes() const
    {
        // 14 bytes of file header and 40 of information header precede the table and the pixels.
        const std::size_t total = 14 + 40 + table.size() + pixels.size();
        std::string bytes = type;
        // The sum is made in signed 64 bits so that a negative delta can lower it, and is then cut
        // to the field's 32 bits.
        Put32(bytes, std::uint32_t(std::int64_t(total) + fileSizeDelta));
        Put32(bytes, 0);
        Put32(bytes, pixelOffset.value_or(std::uint32_t(14 + 40 + table.size())));
        Put32(bytes, headerSize);
        Put32(bytes, std::uint32_t(width));
        // A negative height goes out in two's complement, which the reader takes as rows stored
        // top-down.
        Put32(bytes, std::uint32_t(height));
        Put16(bytes, planes);
        Put16(bytes, bitCount);
        Put32(bytes, compression);
        Put32(bytes, 0);
        Put32(bytes, 2835);
        Put32(bytes, 2835);
        Put32(bytes, colorsUsed);
        Put32(bytes, 0);
        return bytes + table + pixels;
    }
};

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

// 24-bit, 3 x 2, rows padded to 12 bytes: top row red green blue, bottom row white black red.
TestBmp ThreeByTwo24()
{
    TestBmp bmp;
    bmp.width = 3;
    bmp.height = 2;
    // The bottom row is stored first. Three pixels take 9 bytes and 3 more fill the row to 12; the
    // filler is 0xEE rather than 0, so padding taken for pixels would show as a wrong colour.
    bmp.pixels = Bgr(kWhite) + Bgr(kBlack) + Bgr(kRed) + std::string(3, '\xEE') + Bgr(kRed) + Bgr(kGreen) + Bgr(kBlue)
        + std::string(3, '\xEE');
    return bmp;
}

// 24-bit and black, rows padded to 4 bytes; a negative height gives its rows top-down.
TestBmp Black24(std::int32_t width, std::int32_t height)
{
    TestBmp bmp;
    bmp.width = width;
    bmp.height = height;
    // Rounds the row up to a multiple of 4: width 13 needs 39 bytes and gets 40, width 12 needs 36
    // and stays there.
    bmp.pixels = std::string(std::size_t((width * 3 + 3) / 4 * 4) * std::size_t(std::abs(height)), '\0');
    return bmp;
}

// A place whose bound holds every picture the reader takes, where the bound is not the matter.
constexpr PictureBound kLargePlace = PictureBound::OfPlace({CBitmapFile::kMaxDimension, CBitmapFile::kMaxDimension});

// A colour table entry takes four bytes, the fourth of them unused.
std::string ColorEntry(QRgb color)
{
    return Bgr(color) + '\0';
}

// 8-bit, 4 x 2, with a full 256-entry table in which entry i is (i, 255 - i, i / 2).
TestBmp FourByTwo8()
{
    TestBmp bmp;
    bmp.width = 4;
    bmp.height = 2;
    bmp.bitCount = 8;
    // Red rises while green falls, so all 256 entries differ and a wrong index cannot pass
    // unnoticed.
    for (int i = 0; i < 256; ++i)
        bmp.table += ColorEntry(qRgb(i, 255 - i, i / 2));
    // The length is given because the first byte is 0, which would otherwise end the string at
    // once. Indexes 252 to 255 come second and so form the top row.
    bmp.pixels = std::string("\x00\x01\x02\x03", 4) + std::string("\xFC\xFD\xFE\xFF", 4);
    return bmp;
}

// Gives each test its own folder member to write files into, and a comparison of whole pictures.
class CBitmapFileTest : public ::testing::Test {
protected:
    // Calls that leave out the name share one path, so a test that needs two files at once must
    // name them.
    std::string write(const std::string& bytes, const std::string& name = "test.bmp")
    {
        const std::string path = (m_folder / name).string();
        WriteBytes(path, bytes);
        return path;
    }

    // A failed ASSERT here leaves only this helper; the calling test carries on. The sizes are
    // asserted first so that the loops stay within both the image and the expected rows.
    void expectPixels(const QImage& image, const std::vector<std::vector<QRgb>>& rowsTopFirst)
    {
        ASSERT_EQ(image.height(), int(rowsTopFirst.size()));
        for (int y = 0; y < image.height(); ++y) {
            ASSERT_EQ(image.width(), int(rowsTopFirst[y].size()));
            for (int x = 0; x < image.width(); ++x)
                EXPECT_EQ(image.pixel(x, y), rowsTopFirst[y][x]) << "at " << x << "," << y;
        }
    }

    TemporaryFolder m_folder;
};

} // namespace

TEST_F(CBitmapFileTest, Loads24BitRowsPaddedTo12Bytes)
{
    CBitmapFile bitmap;
    ASSERT_TRUE(bitmap.LoadBitmapFile(write(ThreeByTwo24().bytes()), kLargePlace));
    expectPixels(bitmap.image(), {{kRed, kGreen, kBlue}, {kWhite, kBlack, kRed}});
}

// A reader refuses a picture larger than four times its place, by its header: a skin's
// picture of 16384 x 16384 for a radio button is never decoded.
TEST_F(CBitmapFileTest, APictureLargerThanItsBoundIsRefusedByItsHeader)
{
    // One bit per pixel keeps the largest allowed picture small as a file: 16384 / 8 = 2048 bytes
    // a row, 32 MiB in all. Table and pixels are complete, so the bound is the reason left to
    // refuse it.
    TestBmp huge;
    huge.width = 16384;
    huge.height = 16384;
    huge.bitCount = 1;
    huge.table = std::string(8, '\0');
    huge.pixels = std::string(std::size_t{2048} * 16384, '\0');
    // A place of 3 x 2 allows 12 x 8 exactly, so the cases sit on that limit and one column or row
    // past it. An unset place counts as 0 x 0 and holds no picture at all.
    const struct {
        const char* what;
        std::string bytes;
        QSize place;
        bool loads;
    } rows[] = {
        {"four times as wide and high as its place", Black24(12, 8).bytes(), QSize(3, 2), true},
        {"top-down, four times its place", Black24(12, -8).bytes(), QSize(3, 2), true},
        {"a column wider", Black24(13, 8).bytes(), QSize(3, 2), false},
        {"top-down, a row taller", Black24(12, -9).bytes(), QSize(3, 2), false},
        {"no place", ThreeByTwo24().bytes(), QSize(), false},
        {"16384 x 16384 for a strip of four 16-pixel states", huge.bytes(), QSize(64, 16), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CBitmapFile bitmap;
        EXPECT_EQ(bitmap.LoadBitmapFile(write(row.bytes), PictureBound::OfPlace(row.place)), row.loads);
        // A refusal must also leave no image behind, since the object held none before.
        EXPECT_EQ(bitmap.image().isNull(), !row.loads);
    }
}

// The start judges a picture's size as this reader reads it: a header Qt's reader refuses
// (no planes) still gives its size.
TEST_F(CBitmapFileTest, HeaderSizeIsTheSizeThisReaderReads)
{
    // With the pixels cleared the file ends right after its 54 header bytes, yet the size is still
    // expected: HeaderSize needs nothing beyond them.
    TestBmp noPlanes = Black24(16384, 16384);
    noPlanes.planes = 0;
    noPlanes.pixels.clear();
    TestBmp otherHeader = ThreeByTwo24();
    // Only the stated header size changes, which is enough for no size to be given.
    otherHeader.headerSize = 108;
    const std::string bitmap = ThreeByTwo24().bytes();
    // The signature case swaps the first six bytes and keeps the rest, so the header behind them
    // is still good. The cut at 53 bytes leaves the headers one byte short.
    const struct {
        const char* what;
        std::string bytes;
        std::optional<QSize> size;
    } rows[] = {
        {"bottom-up", bitmap, QSize(3, 2)},
        {"top-down", Black24(12, -8).bytes(), QSize(12, 8)},
        {"no planes, cut after its header", noPlanes.bytes(), QSize(16384, 16384)},
        {"a header of another kind", otherHeader.bytes(), std::nullopt},
        {"no .bmp file", "GIF89a" + bitmap.substr(6), std::nullopt},
        {"cut inside its header", bitmap.substr(0, 53), std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(CBitmapFile::HeaderSize(write(row.bytes)), row.size);
    }
    // A folder is no readable file and must give no size either.
    EXPECT_EQ(CBitmapFile::HeaderSize(m_folder.folder()), std::nullopt);
}

TEST_F(CBitmapFileTest, LoadsTopDownRowsOfANegativeHeight)
{
    TestBmp bmp = ThreeByTwo24();
    // The pixel bytes stay the same, so the row stored first, white black red, now becomes the top
    // one.
    bmp.height = -2;
    CBitmapFile bitmap;
    ASSERT_TRUE(bitmap.LoadBitmapFile(write(bmp.bytes()), kLargePlace));
    expectPixels(bitmap.image(), {{kWhite, kBlack, kRed}, {kRed, kGreen, kBlue}});
}

TEST_F(CBitmapFileTest, Loads8BitWithItsFullPalette)
{
    const TestBmp bmp = FourByTwo8();
    const std::string bytes = bmp.bytes();
    // Checks the builder itself: 14 + 40 + 256 x 4 = 1078, or 0x0436, stored low byte first.
    ASSERT_EQ(bytes[10], char(0x36)); // bfOffBits 1078
    ASSERT_EQ(bytes[11], char(0x04));

    CBitmapFile bitmap;
    ASSERT_TRUE(bitmap.LoadBitmapFile(write(bytes), kLargePlace));
    const QImage& image = bitmap.image();
    // The picture must keep its colour table instead of being expanded to plain colours.
    ASSERT_EQ(image.colorCount(), 256);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(image.color(i), qRgb(i, 255 - i, i / 2));
    const auto entry = [](int i) { return qRgb(i, 255 - i, i / 2); };
    expectPixels(image, {{entry(252), entry(253), entry(254), entry(255)}, {entry(0), entry(1), entry(2), entry(3)}});
}

TEST_F(CBitmapFileTest, LoadsEveryPlainBitCountAndColourMasks)
{
    struct Case {
        const char* name;
        std::uint16_t bitCount;
        std::uint32_t compression;
        std::uint32_t colorsUsed;
        std::string table;
        std::string pixels; // bottom row first, 2 x 2: top red green, bottom blue white
    };
    const auto le16 = [](std::uint16_t value) {
        std::string s;
        Put16(s, value);
        return s;
    };
    const auto le32 = [](std::uint32_t value) {
        std::string s;
        Put32(s, value);
        return s;
    };
    const std::string pad2(2, '\0');
    const std::string pad3(3, '\0');
    std::string sixteen;
    // Entry 0 is black, so indexes 1 to 4 give red, green, blue and white. Eleven empty entries
    // fill the table to the 16 that four bits can address.
    for (QRgb color : {kBlack, kRed, kGreen, kBlue, kWhite})
        sixteen += ColorEntry(color);
    sixteen += std::string(11 * 4, '\0');
    // Each case spells the same picture in another format. In the 4-bit one, 0x34 holds indexes 3
    // and 4, blue and white, and 0x12 holds red and green. With 0 colours used the table is full;
    // with 5 it is cut to 20 bytes and the pixels follow sooner. The fourth byte of 32-bit pixels
    // varies, yet the pixels are expected to be opaque.
    const Case cases[] = {
        {"1 bit", 1, 0, 0, ColorEntry(kRed) + ColorEntry(kBlue),
         std::string("\x80", 1) + pad3 + std::string("\x40", 1) + pad3},
        {"4 bit", 4, 0, 0, sixteen, std::string("\x34", 1) + pad3 + std::string("\x12", 1) + pad3},
        {"4 bit, 5 colours used", 4, 0, 5, sixteen.substr(0, 20),
         std::string("\x34", 1) + pad3 + std::string("\x12", 1) + pad3},
        {"16 bit 5-5-5", 16, 0, 0, "", le16(0x001F) + le16(0x7FFF) + le16(0x7C00) + le16(0x03E0)},
        {"16 bit 5-6-5 masks", 16, 3, 0, le32(0xF800) + le32(0x07E0) + le32(0x001F),
         le16(0x001F) + le16(0xFFFF) + le16(0xF800) + le16(0x07E0)},
        {"24 bit", 24, 0, 0, "", Bgr(kBlue) + Bgr(kWhite) + pad2 + Bgr(kRed) + Bgr(kGreen) + pad2},
        {"32 bit, unused byte not 255", 32, 0, 0, "",
         Bgr(kBlue) + '\0' + Bgr(kWhite) + '\x12' + Bgr(kRed) + '\0' + Bgr(kGreen) + '\0'},
        {"32 bit masks", 32, 3, 0, le32(0x00FF0000) + le32(0x0000FF00) + le32(0x000000FF),
         Bgr(kBlue) + '\0' + Bgr(kWhite) + '\0' + Bgr(kRed) + '\0' + Bgr(kGreen) + '\0'},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TestBmp bmp;
        bmp.width = 2;
        bmp.height = 2;
        bmp.bitCount = test.bitCount;
        bmp.compression = test.compression;
        bmp.colorsUsed = test.colorsUsed;
        bmp.table = test.table;
        bmp.pixels = test.pixels;
        CBitmapFile bitmap;
        ASSERT_TRUE(bitmap.LoadBitmapFile(write(bmp.bytes()), kLargePlace));
        // Two table entries cannot give four colours. 0x80 starts with index 1, so the bottom row
        // is blue red, and 0x40 makes the top row red blue.
        if (test.bitCount == 1)
            expectPixels(bitmap.image(), {{kRed, kBlue}, {kBlue, kRed}});
        else
            expectPixels(bitmap.image(), {{kRed, kGreen}, {kBlue, kWhite}});
    }
}

TEST_F(CBitmapFileTest, AcceptsTheLargestDimension)
{
    TestBmp bmp;
    bmp.width = CBitmapFile::kMaxDimension;
    bmp.height = 1;
    // 16384 x 3 = 49152 is already a multiple of 4, so the single row needs no padding.
    bmp.pixels = std::string(std::size_t(CBitmapFile::kMaxDimension) * 3, '\x7F');
    CBitmapFile bitmap;
    ASSERT_TRUE(bitmap.LoadBitmapFile(write(bmp.bytes()), kLargePlace));
    EXPECT_EQ(bitmap.image().width(), CBitmapFile::kMaxDimension);
}

TEST_F(CBitmapFileTest, RefusesMalformedFiles)
{
    struct Case {
        const char* name;
        // A function rather than a string, so each file is built only when its case runs.
        std::function<std::string()> bytes;
    };
    // Binds a copy of a valid bitmap to one change. The inner lambda is mutable because the change
    // is applied to its own captured copy when the bytes are asked for; the shared originals stay
    // valid.
    const auto changed = [](TestBmp bmp, const std::function<void(TestBmp&)>& change) {
        return [bmp, change]() mutable {
            change(bmp);
            return bmp.bytes();
        };
    };
    const TestBmp rgb = ThreeByTwo24();
    const TestBmp indexed = FourByTwo8();
    const Case cases[] = {
        {"empty file", [] { return std::string(); }},
        {"only a file header", [] { return std::string("BM\x0E\0\0\0\0\0\0\0\x0E\0\0\0", 14); }},
        {"bad magic", changed(rgb, [](TestBmp& b) { b.type = "MB"; })},
        {"two bytes appended", [rgb] { return rgb.bytes() + "xx"; }},
        {"file size field too small", changed(rgb, [](TestBmp& b) { b.fileSizeDelta = -1; })},
        {"124-byte header", changed(rgb, [](TestBmp& b) { b.headerSize = 124; })},
        {"12-byte core header", changed(rgb, [](TestBmp& b) { b.headerSize = 12; })},
        {"pixel offset past the end", changed(rgb, [](TestBmp& b) { b.pixelOffset = 14 + 40 + 24 + 1; })},
        {"pixel offset inside the header", changed(rgb, [](TestBmp& b) { b.pixelOffset = 30; })},
        {"pixel offset zero", changed(rgb, [](TestBmp& b) { b.pixelOffset = 0; })},
        {"palette bigger than the file",
         changed(indexed,
                 [](TestBmp& b) {
                     // The table shrinks to 4 entries while the header claims 256, which would
                     // need 1024 bytes where the file has far fewer.
                     b.table.resize(16);
                     b.colorsUsed = 256;
                 })},
        {"palette bigger than the bit count allows",
         changed(indexed,
                 [](TestBmp& b) {
                     // The table really holds the 257th entry, so the file is complete and only
                     // the limit of 8 bits, 256 colours, is broken.
                     b.colorsUsed = 257;
                     b.table += std::string(4, '\0');
                 })},
        {"colours used overflowing 32 bits", changed(rgb, [](TestBmp& b) { b.colorsUsed = 0x40000001; })},
        {"width times height overflowing 32 bits",
         changed(rgb,
                 [](TestBmp& b) {
                     // 65536 x 65536 is 2 to the power 32, which wraps to 0 in 32 bits and would
                     // make the picture look as if it needed no data.
                     b.width = 0x10000;
                     b.height = 0x10000;
                 })},
        {"largest width and height",
         changed(rgb,
                 [](TestBmp& b) {
                     b.width = 0x7FFFFFFF;
                     b.height = 0x7FFFFFFF;
                 })},
        {"width over 16384",
         changed(rgb,
                 [](TestBmp& b) {
                     b.width = 16385;
                     b.height = 1;
                     // 16385 x 3 = 49155, and one more byte pads the row to a multiple of 4. The
                     // data is complete, so the width alone is at fault.
                     b.pixels.assign(16385 * 3 + 1, '\0');
                 })},
        {"height over 16384",
         changed(rgb,
                 [](TestBmp& b) {
                     b.width = 1;
                     b.height = 16385;
                     // A row of one pixel takes 3 bytes and is padded to 4.
                     b.pixels.assign(16385 * 4, '\0');
                 })},
        {"top-down height over 16384",
         changed(rgb,
                 [](TestBmp& b) {
                     b.width = 1;
                     // The limit applies to the height without its sign.
                     b.height = -16385;
                     b.pixels.assign(16385 * 4, '\0');
                 })},
        {"smallest height", changed(rgb, [](TestBmp& b) { b.height = std::int32_t(0x80000000u); })},
        {"zero width", changed(rgb, [](TestBmp& b) { b.width = 0; })},
        {"negative width", changed(rgb, [](TestBmp& b) { b.width = -3; })},
        {"zero height", changed(rgb, [](TestBmp& b) { b.height = 0; })},
        {"bit count 0", changed(rgb, [](TestBmp& b) { b.bitCount = 0; })},
        {"bit count 2", changed(rgb, [](TestBmp& b) { b.bitCount = 2; })},
        {"bit count 64", changed(rgb, [](TestBmp& b) { b.bitCount = 64; })},
        {"run-length 8 compression", changed(indexed, [](TestBmp& b) { b.compression = 1; })},
        {"run-length 4 compression",
         changed(indexed,
                 [](TestBmp& b) {
                     b.compression = 2;
                     // Run-length 4 belongs to 4-bit pictures, so the bit count goes with it and
                     // the compression is what gets refused.
                     b.bitCount = 4;
                 })},
        {"colour masks on 24 bits", changed(rgb, [](TestBmp& b) { b.compression = 3; })},
        {"JPEG compression", changed(rgb, [](TestBmp& b) { b.compression = 4; })},
        {"colour masks missing",
         changed(rgb,
                 [](TestBmp& b) {
                     // This compression value calls for three masks after the header, but the
                     // table is empty and the pixels begin there.
                     b.bitCount = 16;
                     b.compression = 3;
                     b.width = 1;
                     b.height = 1;
                     b.pixels.assign(4, '\0');
                 })},
        {"zero colour mask",
         changed(rgb,
                 [](TestBmp& b) {
                     b.bitCount = 32;
                     b.compression = 3;
                     b.width = 1;
                     b.height = 1;
                     b.pixels.assign(4, '\0');
                     b.table.clear();
                     Put32(b.table, 0xFF0000);
                     // The middle mask, green, has no bits, so that channel could not be read from
                     // a pixel.
                     Put32(b.table, 0);
                     Put32(b.table, 0xFF);
                 })},
        {"colour mask with a gap",
         changed(rgb,
                 [](TestBmp& b) {
                     b.bitCount = 32;
                     b.compression = 3;
                     b.width = 1;
                     b.height = 1;
                     b.pixels.assign(4, '\0');
                     b.table.clear();
                     // The set bits form two groups with zeros between them, while a channel must
                     // be one unbroken run.
                     Put32(b.table, 0xF0F000);
                     Put32(b.table, 0xFF00);
                     Put32(b.table, 0xFF);
                 })},
        {"colour mask beyond 16 bits",
         changed(rgb,
                 [](TestBmp& b) {
                     b.bitCount = 16;
                     b.compression = 3;
                     b.width = 1;
                     b.height = 1;
                     b.pixels.assign(4, '\0');
                     b.table.clear();
                     // These bits lie above bit 15, outside a 16-bit pixel.
                     Put32(b.table, 0xF80000);
                     Put32(b.table, 0x07E0);
                     Put32(b.table, 0x1F);
                 })},
        {"rows not padded to 4 bytes", changed(rgb, [](TestBmp& b) { b.pixels.resize(18); })},
        {"truncated pixel data", changed(rgb, [](TestBmp& b) { b.pixels.pop_back(); })},
        {"no pixel data", changed(indexed, [](TestBmp& b) { b.pixels.clear(); })},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new object for each case, so a null image cannot be left over from the case before.
        CBitmapFile bitmap;
        EXPECT_FALSE(bitmap.LoadBitmapFile(write(test.bytes()), kLargePlace));
        EXPECT_TRUE(bitmap.image().isNull());
    }
    CBitmapFile bitmap;
    // A missing file and a folder must both end in a plain false.
    EXPECT_FALSE(bitmap.LoadBitmapFile((m_folder / "missing.bmp").string(), kLargePlace));
    EXPECT_FALSE(bitmap.LoadBitmapFile(m_folder.folder(), kLargePlace));
}

TEST_F(CBitmapFileTest, AFileRefusedBeforeItsPixelsKeepsThePictureHeldBefore)
{
    CBitmapFile bitmap;
    ASSERT_TRUE(bitmap.LoadBitmapFile(write(ThreeByTwo24().bytes()), kLargePlace));

    TestBmp badMagic = ThreeByTwo24();
    badMagic.type = "XX";
    // Written under its own name. The signature fails before the held picture is touched, so the
    // picture 3 pixels wide is still there.
    EXPECT_FALSE(bitmap.LoadBitmapFile(write(badMagic.bytes(), "bad.bmp"), kLargePlace));
    EXPECT_EQ(bitmap.image().width(), 3);

    TestBmp badBitCount = ThreeByTwo24();
    // This file gets past the signature and fails on its header fields later, by which time the
    // old picture has been let go.
    badBitCount.bitCount = 2;
    EXPECT_FALSE(bitmap.LoadBitmapFile(write(badBitCount.bytes(), "bad.bmp"), kLargePlace));
    EXPECT_TRUE(bitmap.image().isNull());
}

TEST_F(CBitmapFileTest, GetBitmapDescribesTheHeldPictureOnly)
{
    CBitmapFile bitmap;
    BitmapDescription description;
    // A value no picture can have, to show that the description is left alone while nothing is
    // held.
    description.width = -7;
    bitmap.GetBitmap(description);
    EXPECT_EQ(description.width, -7);

    ASSERT_TRUE(bitmap.LoadBitmapFile(write(ThreeByTwo24().bytes()), kLargePlace));
    bitmap.GetBitmap(description);
    EXPECT_EQ(description.width, 3);
    EXPECT_EQ(description.height, 2);
    // The file has 24 bits per pixel but the held image has 32, so a row takes 3 x 4 = 12 bytes.
    EXPECT_EQ(description.bitsPerPixel, 32);
    EXPECT_EQ(description.rowBytes, 12);
    // The description points into the held image itself rather than at a copy.
    EXPECT_EQ(description.bits, bitmap.image().constBits());
}

TEST_F(CBitmapFileTest, SetBitsTakesDibRowsAndStopsAtTheirEnd)
{
    CBitmapFile bitmap;
    // Without a picture there is no layout to fill, so no byte is used; a null source below also
    // uses none.
    EXPECT_EQ(bitmap.SetBits(4, "abcd"), 0u);
    ASSERT_TRUE(bitmap.LoadBitmapFile(write(ThreeByTwo24().bytes()), kLargePlace));
    EXPECT_EQ(bitmap.SetBits(12, nullptr), 0u);

    // Five bytes reach the first pixel of the bottom row and part of the second.
    const std::string bottom = Bgr(kBlue) + Bgr(kBlue) + Bgr(kBlue) + std::string(3, '\0');
    // Three bytes complete the first pixel. The other two count as used but do not complete the
    // second, which stays black.
    EXPECT_EQ(bitmap.SetBits(5, bottom.data()), 5u);
    expectPixels(bitmap.image(), {{kRed, kGreen, kBlue}, {kBlue, kBlack, kRed}});

    const std::string whole = bottom + Bgr(kWhite) + Bgr(kWhite) + Bgr(kWhite) + std::string(3, '\0') + "extra";
    // Of the 29 bytes offered, two rows of 12 are taken and "extra" is left over. The first row
    // given lands at the bottom, as in the file.
    EXPECT_EQ(bitmap.SetBits(whole.size(), whole.data()), 24u);
    expectPixels(bitmap.image(), {{kWhite, kWhite, kWhite}, {kBlue, kBlue, kBlue}});
}

TEST_F(CBitmapFileTest, CreateFromDibChecksTheInfoBlockItIsGiven)
{
    const std::string bytes = ThreeByTwo24().bytes();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    CBitmapFile bitmap;
    // Skips the 14-byte file header: the information header spans bytes 14 to 53, and 24 bytes of
    // pixels follow from 54. The next two calls shorten one block each by a single byte.
    EXPECT_TRUE(bitmap.CreateFromDib({data + 14, 40}, {data + 54, 24}));
    EXPECT_FALSE(bitmap.CreateFromDib({data + 14, 39}, {data + 54, 24}));
    EXPECT_FALSE(bitmap.CreateFromDib({data + 14, 40}, {data + 54, 23}));
    EXPECT_FALSE(bitmap.CreateFromDib({}, {}));
}
