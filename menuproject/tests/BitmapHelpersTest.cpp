/*
 * Checks the helpers that turn a QImage into a packed DIB, save it as a .bmp file and copy a
 * widget's contents into an image. A packed DIB is one byte vector holding header, colour table
 * and pixel rows in that order, so the tests look at fixed offsets, with Read16 and Read32
 * decoding the little-endian fields. Saved files are read back as raw bytes, by ffprobe and by
 * CBitmapFile.
 */
#include "menuproject/BitmapHelpers.h"

#include "controls/helpers/CBitmapFile.h"

#include "tests/support/Ffprobe.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

// One Qt application for every test of this executable.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

// Builds the value from the highest byte down, whatever the host's byte order: D0 02 00 00 gives
// 0x2D0, which is 720.
std::uint32_t Read32(const PackedDib& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | bytes[offset + std::size_t(i)];
    return value;
}

// char may be signed, so each byte passes through uint8_t first; otherwise a byte such as 0xD0
// would extend its sign over the upper bits.
std::uint16_t Read16(const std::string& bytes, std::size_t offset)
{
    return std::uint16_t(std::uint8_t(bytes[offset]) | std::uint8_t(bytes[offset + 1]) << 8);
}

std::uint32_t Read32(const std::string& bytes, std::size_t offset)
{
    return std::uint32_t(Read16(bytes, offset)) | std::uint32_t(Read16(bytes, offset + 2)) << 16;
}

// The bit count lies at offset 14 of the 40-byte header and at offset 10 of the 12-byte one. Only
// the low byte of each field is written, enough for the values used here.
PackedDib Header(std::uint32_t size, std::uint16_t bitCount)
{
    PackedDib header(40, 0);
    header[0] = std::uint8_t(size);
    if (size == 40)
        header[14] = std::uint8_t(bitCount);
    else
        header[10] = std::uint8_t(bitCount);
    return header;
}

// A 720 x 480 page with a pattern that shows row order, channel order and every column.
QImage MakePage()
{
    QImage page(720, 480, QImage::Format_RGB32);
    // Neighbouring pixels differ in red and blue, neighbouring rows in green and blue. Pixel (1,
    // 479), for example, is red 1, green 223, blue 224.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            page.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    return page;
}

// Paints red with a blue square at (10, 10, 20, 20).
class PatternWidget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::red);
        painter.fillRect(QRect(10, 10, 20, 20), Qt::blue);
    }
};

} // namespace

// A colour takes four bytes behind the 40-byte header and three behind the 12-byte one, so 256
// colours need 1024 or 768 bytes. Depths above 8 have no table.
TEST(DibNumColors, FollowsTheBitCountOfEitherHeader)
{
    struct Case {
        std::uint32_t headerSize;
        std::uint16_t bitCount;
        std::uint16_t colors;
        std::uint32_t paletteBytes;
    };
    const Case cases[] = {
        {40, 1, 2, 8},  {40, 4, 16, 64}, {40, 8, 256, 1024}, {40, 16, 0, 0}, {40, 24, 0, 0},
        {40, 32, 0, 0}, {12, 1, 2, 6},   {12, 8, 256, 768},  {12, 24, 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.headerSize) + " / " + std::to_string(test.bitCount));
        PackedDib header = Header(test.headerSize, test.bitCount);
        header[32] = 7; // colours used: never consulted
        EXPECT_EQ(DibNumColors(header), test.colors);
        EXPECT_EQ(DibPaletteSize(header), test.paletteBytes);
    }
    EXPECT_EQ(DibNumColors({}), 0);
    // In a 40-byte header the bit count takes bytes 14 and 15, so 15 bytes end in the middle of
    // it.
    EXPECT_EQ(DibNumColors(PackedDib(15, 0)), 0);
    EXPECT_EQ(DibPaletteSize({}), 0u);
}

// A depth of 32 wraps to a shift of 0 and gives 1, while 8 gives 256 and 16 gives 65536.
TEST(GetDisplayColorCount, IsOneShiftedByTheDepthModulo32)
{
    EXPECT_EQ(GetDisplayColorCount(QImage(1, 1, QImage::Format_Indexed8)), 256u);
    EXPECT_EQ(GetDisplayColorCount(QImage(1, 1, QImage::Format_RGB16)), 65536u);
    EXPECT_EQ(GetDisplayColorCount(QImage(1, 1, QImage::Format_RGB888)), 1u << 24);
    EXPECT_EQ(GetDisplayColorCount(QImage(1, 1, QImage::Format_RGB32)), 1u);
}

TEST(BitmapToDib, APageBecomesA24BitDibWithPaddedRowsBottomFirst)
{
    const QImage page = MakePage();
    const PackedDib dib = BitmapToDib(page);
    // A row of 720 pixels takes 2160 bytes, already a multiple of 4, so this page needs no
    // padding.
    ASSERT_EQ(dib.size(), 40u + 2160u * 480u);
    EXPECT_EQ(Read32(dib, 0), 40u);
    EXPECT_EQ(Read32(dib, 4), 720u);
    EXPECT_EQ(Read32(dib, 8), 480u);
    EXPECT_EQ(dib[12], 1); // planes
    EXPECT_EQ(dib[14], 24);
    EXPECT_EQ(Read32(dib, 16), 0u);
    EXPECT_EQ(Read32(dib, 20), 2160u * 480u);
    EXPECT_EQ(Read32(dib, 32), 0u);
    EXPECT_EQ(DibNumColors(dib), 0);

    // First DIB row is the page's bottom row, blue, green, red per pixel.
    const QRgb bottomLeftNext = page.pixel(1, 479);
    EXPECT_EQ(dib[40 + 3], qBlue(bottomLeftNext));
    EXPECT_EQ(dib[40 + 4], qGreen(bottomLeftNext));
    EXPECT_EQ(dib[40 + 5], qRed(bottomLeftNext));
    const QRgb topRight = page.pixel(719, 0);
    // The page's top row is the last DIB row, number 479, and its last pixel starts 719 * 3 bytes
    // into it.
    EXPECT_EQ(dib[40 + 2160 * 479 + 719 * 3], qBlue(topRight));
}

TEST(BitmapToDib, PadsOddWidthsAndKeepsIndexedImages)
{
    QImage mono(3, 2, QImage::Format_Mono);
    mono.setColorTable({qRgb(10, 20, 30), qRgb(200, 210, 220)});
    mono.fill(0);
    mono.setPixel(0, 0, 1);
    mono.setPixel(2, 1, 1);
    const PackedDib monoDib = BitmapToDib(mono);
    // Three one-bit pixels fit in one byte, padded to four per row, behind two colours of four
    // bytes. The leftmost pixel is the highest bit.
    ASSERT_EQ(monoDib.size(), 40u + 8u + 2u * 4u);
    EXPECT_EQ(monoDib[14], 1);
    EXPECT_EQ(monoDib[40], 30); // entry 0: blue, green, red, 0
    EXPECT_EQ(monoDib[42], 10);
    EXPECT_EQ(monoDib[44 + 2], 200);
    EXPECT_EQ(monoDib[48], 0x20); // bottom row: pixel 2 set
    EXPECT_EQ(monoDib[52], 0x80); // top row: pixel 0 set

    QImage indexed(5, 1, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9)});
    for (int x = 0; x < 5; ++x)
        indexed.setPixel(x, 0, uint(x % 3));
    const PackedDib indexedDib = BitmapToDib(indexed);
    ASSERT_EQ(indexedDib.size(), 40u + 1024u + 8u);
    EXPECT_EQ(indexedDib[14], 8);
    EXPECT_EQ(indexedDib[40 + 4 * 2], 9);
    EXPECT_EQ(indexedDib[40 + 4 * 3], 0); // table entries beyond the image's are black
    EXPECT_EQ(std::memcmp(indexedDib.data() + 40 + 1024, "\x00\x01\x02\x00\x01\x00\x00\x00", 8), 0);

    // A given palette replaces the image's colours; pixels take their nearest entry.
    const PackedDib mapped = BitmapToDib(indexed, QList<QRgb>{qRgb(7, 8, 9), qRgb(0, 0, 0)});
    // Pixel colour (1, 2, 3) is nearer to black, entry 1, while (4, 5, 6) is nearer to (7, 8, 9),
    // entry 0. The indexes 0 1 2 0 1 therefore become 1 0 0 1 0.
    EXPECT_EQ(mapped[40], 9);
    EXPECT_EQ(std::memcmp(mapped.data() + 40 + 1024, "\x01\x00\x00\x01\x00", 5), 0);

    QImage odd(3, 1, QImage::Format_RGB32);
    odd.fill(qRgb(1, 2, 3));
    const PackedDib oddDib = BitmapToDib(odd);
    ASSERT_EQ(oddDib.size(), 40u + 12u);
    EXPECT_EQ(std::memcmp(oddDib.data() + 40, "\x03\x02\x01\x03\x02\x01\x03\x02\x01\x00\x00\x00", 12), 0);

    EXPECT_TRUE(BitmapToDib(QImage()).empty());
}

TEST(SaveDibToFile, WritesAPageThatFfprobeAndTheLoaderReadBack)
{
    TemporaryFolder folder;
    const std::string path = (folder / "page_guide.bmp").string();
    const QImage page = MakePage();
    ASSERT_TRUE(SaveDibToFile(BitmapToDib(page), path));

    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 54u + 2160u * 480u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(Read32(bytes, 2), 54u + 2160u * 480u);
    EXPECT_EQ(Read32(bytes, 6), 0u);
    EXPECT_EQ(Read32(bytes, 10), 54u);

    const std::optional<ProbedStream> stream = ProbeFirstVideoStream(path);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->codecName, "bmp");
    EXPECT_EQ(stream->width, 720);
    EXPECT_EQ(stream->height, 480);

    CBitmapFile loaded;
    ASSERT_TRUE(loaded.LoadBitmapFile(path, PictureBound::OfPlace(page.size())));
    EXPECT_EQ(loaded.image(), page);
}

// The pixels start behind the 14-byte file header, the 40-byte DIB header and all 256 colours, at
// 1078; a smaller offset would make a loader take colours for pixels.
TEST(SaveDibToFile, WritesTheColourTableOffsetOfIndexedDibs)
{
    TemporaryFolder folder;
    const std::string path = (folder / "indexed.bmp").string();
    QImage indexed(4, 4, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    indexed.fill(1);
    ASSERT_TRUE(SaveDibToFile(BitmapToDib(indexed), path));
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(Read32(bytes, 10), 14u + 40u + 1024u);
    CBitmapFile loaded;
    ASSERT_TRUE(loaded.LoadBitmapFile(path, PictureBound::OfPlace(indexed.size())));
    EXPECT_EQ(loaded.image().pixel(3, 3), qRgb(0, 0, 255));
}

TEST(SaveDibToFile, AFailureLeavesTheOldFileIntact)
{
    TemporaryFolder folder;
    const std::string path = (folder / "page.bmp").string();
    WriteBytes(path, "old page");
    PackedDib valid = BitmapToDib(MakePage());

    // Each copy breaks one rule of a valid DIB: header size, pixel length, compression, width, bit
    // count, and a stated image size far beyond the bytes present.
    PackedDib coreHeader = valid;
    coreHeader[0] = 12;
    PackedDib shortPixels = valid;
    shortPixels.pop_back();
    PackedDib masks = valid;
    masks[16] = 3;
    PackedDib noWidth = valid;
    std::memset(noWidth.data() + 4, 0, 4);
    PackedDib badBitCount = valid;
    badBitCount[14] = 2;
    PackedDib hugeRle = valid;
    hugeRle[16] = 1;
    std::memset(hugeRle.data() + 20, 0xFF, 4);

    for (const PackedDib* dib : {&coreHeader, &shortPixels, &masks, &noWidth, &badBitCount, &hugeRle}) {
        EXPECT_FALSE(SaveDibToFile(*dib, path));
        EXPECT_EQ(ReadBytes(path), "old page");
    }
    EXPECT_FALSE(SaveDibToFile({}, path));
    EXPECT_FALSE(SaveDibToFile(valid, (folder / "missing" / "page.bmp").string()));
    // Here the target is an existing folder, which a file cannot replace.
    EXPECT_FALSE(SaveDibToFile(valid, folder.folder()));
    EXPECT_EQ(ReadBytes(path), "old page");
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));

    const std::string untouched = (folder / "never.bmp").string();
    EXPECT_FALSE(SaveDibToFile(coreHeader, untouched));
    EXPECT_FALSE(std::filesystem::exists(untouched));
}

TEST(CopyClientRectToBitmap, ComposesTheWindowOffScreenWhateverLiesOverIt)
{
    PatternWidget window;
    window.resize(100, 100);
    window.move(0, 0);
    window.show();
    QWidget cover;
    cover.setAutoFillBackground(true);
    QPalette green = cover.palette();
    green.setColor(QPalette::Window, Qt::green);
    cover.setPalette(green);
    cover.resize(100, 100);
    cover.move(0, 0);
    cover.show();
    // Lets Qt handle the pending show and paint events before the copy is taken.
    QApplication::processEvents();

    // The copy starts at (5, 5), so the blue square at 10 to 29 appears at 5 to 24. Green anywhere
    // would mean that the covering window was copied.
    const QImage copy = CopyClientRectToBitmap(&window, QRect(5, 5, 30, 30));
    ASSERT_EQ(copy.size(), QSize(30, 30));
    EXPECT_EQ(copy.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(copy.pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(copy.pixel(24, 24), qRgb(0, 0, 255));
    EXPECT_EQ(copy.pixel(25, 25), qRgb(255, 0, 0));

    // The part outside the 100 by 100 window is cut off: 90 to 99 leaves 10 columns, 95 to 99
    // leaves 5 rows.
    const QImage cut = CopyClientRectToBitmap(&window, QRect(90, 95, 20, 20));
    EXPECT_EQ(cut.size(), QSize(10, 5));
    // Cutting the negative part moves the copy's origin to the window's own, so the square begins
    // at (10, 10) again.
    const QImage cutAtTopLeft = CopyClientRectToBitmap(&window, QRect(-5, -5, 20, 20));
    ASSERT_EQ(cutAtTopLeft.size(), QSize(15, 15));
    EXPECT_EQ(cutAtTopLeft.pixel(10, 10), qRgb(0, 0, 255));

    EXPECT_TRUE(CopyClientRectToBitmap(&window, QRect(200, 200, 10, 10)).isNull());
    EXPECT_TRUE(CopyClientRectToBitmap(&window, QRect()).isNull());
    EXPECT_TRUE(CopyClientRectToBitmap(nullptr, QRect(0, 0, 10, 10)).isNull());
}
