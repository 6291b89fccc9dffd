/*
 * Checks the way of subtitles from the bytes of an SRT file to marks in a video frame. SrtFile
 * turns bytes or a path into cues with times in milliseconds, and its tests cover encodings,
 * damaged times and paths that must not be read. SubtitleOverlay takes such cues with a style and
 * a frame size and draws into YUV frames; its tests start from black frames and count the samples
 * that changed.
 */
#include "media/SrtFile.h"
#include "media/SubtitleOverlay.h"

extern "C" {
#include <libavutil/frame.h>
}

#include "tests/support/QtTestEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <QGuiApplication>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(SrtFileTest, ReadsCuesInEveryWayFilesWriteThem)
{
    SrtFile file;
    // The byte order mark has a literal of its own, because "\xBF1" would be read as one escape
    // with three hex digits.
    file.parse("\xEF\xBB\xBF"
               "1\r\n00:00:01,000 --> 00:00:02,500\r\n<i>First</i> line\r\nsecond line\r\n\r\n"
               "2\r\n00:01:00.25 --> 00:01:01.5\r\n{\\an8}Top\r\n\r\n\r\n"
               "3\r\n00:00:05,000 --> 00:00:04,000\r\nends before it starts\r\n\r\n"
               "4\r\n00:00:06,000 --> 00:00:07,000\r\n\r\n"
               "not a number\r\nno time line here\r\n\r\n"
               "5\r\n00:00:00,500 --> 00:00:00,900\r\nEarlier cue last");
    // Three of the six blocks survive: the one that ends before it starts, the one without text
    // and the one without a time line are dropped. Cues are sorted by start, so the last block
    // comes first. A short fraction counts as decimal places: ".25" is 250 ms, which makes 60250.
    ASSERT_EQ(file.cues().size(), 3u);
    EXPECT_EQ(file.cues()[0].startMs, 500);
    EXPECT_EQ(file.cues()[0].text, QStringLiteral("Earlier cue last"));
    EXPECT_EQ(file.cues()[1].startMs, 1000);
    EXPECT_EQ(file.cues()[1].endMs, 2500);
    EXPECT_EQ(file.cues()[1].text, QStringLiteral("First line\nsecond line"));
    EXPECT_EQ(file.cues()[2].startMs, 60250);
    EXPECT_EQ(file.cues()[2].endMs, 61500);
    EXPECT_EQ(file.cues()[2].text, QStringLiteral("Top"));

    // Bytes that are not UTF-8 are Windows-1252, as files written on Windows have them.
    file.parse("1\n00:00:01,000 --> 00:00:02,000\nCaf\xE9 \x93quoted\x94\n");
    // One cue and not four: a parse replaces the cues of the one before. The failed load below
    // empties them too.
    ASSERT_EQ(file.cues().size(), 1u);
    EXPECT_EQ(file.cues()[0].text, QString::fromUtf8("Café “quoted”"));

    EXPECT_EQ(file.load("/nonexistent/folder/subtitles.srt"), SrtFileState::Missing);
    EXPECT_TRUE(file.cues().empty());
}

QByteArray Encoded(const QString& text, QStringConverter::Encoding encoding, bool withMark)
{
    // encode() gives a lazy object that refers to the encoder; the QByteArray return type converts
    // it while the encoder still exists.
    QStringEncoder encoder(encoding, withMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

// One cue as editors save it: each encoding gives the same cue with the same text.
TEST(SrtFileTest, ReadsTheEncodingsEditorsSaveIn)
{
    const QString cue = QString::fromUtf8("1\r\n00:00:01,000 --> 00:00:02,500\r\nCafé “quoted”\r\n\r\n");
    // Without a mark, only the bytes tell UTF-16 apart: an ASCII character has a zero byte, second
    // in LE and first in BE.
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"UTF-8", Encoded(cue, QStringConverter::Utf8, false)},
        {"UTF-8 with its mark", Encoded(cue, QStringConverter::Utf8, true)},
        {"UTF-16 LE with its mark", Encoded(cue, QStringConverter::Utf16LE, true)},
        {"UTF-16 BE with its mark", Encoded(cue, QStringConverter::Utf16BE, true)},
        {"UTF-16 LE without a mark", Encoded(cue, QStringConverter::Utf16LE, false)},
        {"UTF-16 BE without a mark", Encoded(cue, QStringConverter::Utf16BE, false)},
        {"Windows-1252", "1\r\n00:00:01,000 --> 00:00:02,500\r\nCaf\xE9 \x93quoted\x94\r\n\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SrtFile file;
        file.parse(row.bytes);
        ASSERT_EQ(file.cues().size(), 1u);
        EXPECT_EQ(file.cues()[0].startMs, 1000);
        EXPECT_EQ(file.cues()[0].endMs, 2500);
        EXPECT_EQ(file.cues()[0].text, QString::fromUtf8("Café “quoted”"));
    }
}

// A cue that starts before the film shows from its start; one wholly before it shows never.
TEST(SrtFileTest, ACueBeforeTheStartIsKeptFromZero)
{
    SrtFile file;
    file.parse("1\n-00:00:01,000 --> 00:00:02,000\nEarly\n\n"
               "2\n-00:00:03,000 --> -00:00:01,000\nNever\n\n"
               "3\n-00:00:03,000 --> 00:00:00,000\nNever either\n");
    // Cue 1 is cut to 0..2000 ms. Cue 3 ends exactly at 0, which leaves it no time to show, so it
    // goes the same way as cue 2.
    ASSERT_EQ(file.cues().size(), 1u);
    EXPECT_EQ(file.cues()[0].startMs, 0);
    EXPECT_EQ(file.cues()[0].endMs, 2000);
    EXPECT_EQ(file.cues()[0].text, QStringLiteral("Early"));

    // Neither an empty file nor one of only NULs passes for UTF-16 with cues.
    for (const QByteArray& bytes : {QByteArray(), QByteArray(64, '\0')}) {
        file.parse(bytes);
        EXPECT_TRUE(file.cues().empty());
    }
}

// Hours whose digits ran together in a damaged file make no cue: the time is never summed
// past the range of its type. A film of many days still has its cues.
TEST(SrtFileTest, HoursBeyondAnyFilmMakeNoCue)
{
    // The limit is on the hours themselves: 1234567 h would still fit in 64 bits as milliseconds
    // but is refused. 9717847259941 h is about 3.5e19 ms, past the signed 64-bit limit of about
    // 9.2e18, and the last row is past it even as a bare number.
    const struct {
        const char* hours;
        bool cue;
    } rows[] = {
        {"999999", true},
        {"1234567", false},
        {"9717847259941", false},
        {"97178472599417124", false},
        {"9717847259941712400", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.hours);
        // The hours stand in the end of the first cue and in both times of the second, so a
        // refusal must work in either place for the list to be empty.
        const std::string hours = row.hours;
        SrtFile file;
        file.parse(QByteArray::fromStdString("1\n00:00:01,000 --> " + hours + ":00:05,000\nLong\n\n2\n" + hours
                                             + ":00:00,000 --> " + hours + ":00:05,000\nLonger\n"));
        if (row.cue) {
            ASSERT_EQ(file.cues().size(), 2u);
            // stoll runs only for the row that makes cues; on the last row it would throw, as that
            // number does not fit a long long.
            EXPECT_EQ(file.cues()[1].endMs, (std::stoll(hours) * 3600 + 5) * 1000);
        } else {
            EXPECT_TRUE(file.cues().empty());
        }
    }
}

// Each field holds what its place means: minutes and seconds under 60, milliseconds under
// 1000. A field past it makes no cue, never a time of another place ("00:75" is no 1 h 15 min).
TEST(SrtFileTest, FieldsPastTheirPlaceMakeNoCue)
{
    // A row such as 00:75:00 to 01:16:00 would be a valid 1:15 to 1:16 if minutes were carried
    // over, so only the field rule can refuse it. The first row holds the highest values allowed.
    const struct {
        const char* start;
        const char* end;
        bool cue;
    } rows[] = {
        {"00:59:59,999", "01:00:00,000", true},   {"00:00:99,999", "00:01:40,000", false},
        {"00:00:60,000", "00:01:05,000", false},  {"00:75:00,000", "01:16:00,000", false},
        {"00:00:01,000", "00:60:00,000", false},  {"-00:61:00,000", "00:00:02,000", false},
        {"00:00:01,1000", "00:00:02,000", false}, {"00:00:01,000", "00:00:02,1000", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.start) + " --> " + row.end);
        SrtFile file;
        file.parse(QByteArray("1\n") + row.start + " --> " + row.end + "\nWords\n");
        EXPECT_EQ(file.cues().size(), row.cue ? 1u : 0u);
    }
}

TEST(SrtFileTest, WhatIsNoSubtitleFileIsRefusedUnread)
{
    TemporaryFolder folder;
    const std::string cue = "1\n00:00:01,000 --> 00:00:02,000\nText\n\n";
    WriteBytes(folder / "good.srt", cue);
    WriteBytes(folder / "largest.srt", cue);
    // Growing a file fills it with zeros, so the cue stays at the front and is still read. The
    // limit is inclusive: one byte more is refused.
    fs::resize_file(folder / "largest.srt", SrtFile::kLargestFileBytes);
    WriteBytes(folder / "larger.srt", cue);
    fs::resize_file(folder / "larger.srt", SrtFile::kLargestFileBytes + 1);
    ASSERT_EQ(mkfifo((folder / "pipe.srt").c_str(), 0600), 0);
    fs::create_directory(folder / "folder.srt");
    fs::create_symlink(folder / "good.srt", folder / "link.srt");

    // Missing means nothing is there, which includes an empty path; Refused means something is
    // there that is not to be read. A link is followed to its target.
    const struct {
        std::string path;
        SrtFileState state;
        std::size_t cues;
    } rows[] = {
        {(folder / "good.srt").string(), SrtFileState::Read, 1},
        {(folder / "link.srt").string(), SrtFileState::Read, 1},
        {(folder / "largest.srt").string(), SrtFileState::Read, 1},
        {(folder / "larger.srt").string(), SrtFileState::Refused, 0},
        {(folder / "pipe.srt").string(), SrtFileState::Refused, 0},
        {"/dev/zero", SrtFileState::Refused, 0},
        {(folder / "folder.srt").string(), SrtFileState::Refused, 0},
        {(folder / "gone.srt").string(), SrtFileState::Missing, 0},
        {"", SrtFileState::Missing, 0},
    };
    for (const auto& row : rows) {
        SrtFile file;
        EXPECT_EQ(file.load(row.path), row.state) << row.path;
        EXPECT_EQ(file.cues().size(), row.cues) << row.path;
    }
}

struct FrameDeleter {
    // av_frame_free wants the address of the pointer and sets it to null; here that is the
    // parameter's own copy.
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;

// Format and size must be set before av_frame_get_buffer, which works out the planes from them.
// Black is luma 16 with neutral chroma 128. Width and height should be even, as the chroma planes
// are half as large each way.
Frame BlackFrame(int width, int height)
{
    Frame frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    // Rows are linesize apart, not width, since FFmpeg may pad them.
    for (int y = 0; y < height; ++y)
        std::memset(frame->data[0] + y * frame->linesize[0], 16, width);
    for (int plane = 1; plane < 3; ++plane)
        for (int y = 0; y < height / 2; ++y)
            std::memset(frame->data[plane] + y * frame->linesize[plane], 128, width / 2);
    return frame;
}

struct Marks {
    int brightLuma = 0; // pixels well above black
    int reddish = 0; // chroma samples towards red
};

// Plane 2 is V, which rises towards red from its neutral 128. Pure red text has a luma of about
// 81, so it also passes the limit of 60 and counts as bright.
Marks MarksOf(const AVFrame& frame)
{
    Marks marks;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            marks.brightLuma += frame.data[0][y * frame.linesize[0] + x] > 60;
    for (int y = 0; y < frame.height / 2; ++y)
        for (int x = 0; x < frame.width / 2; ++x)
            marks.reddish += frame.data[2][y * frame.linesize[2] + x] > 160;
    return marks;
}

// Qt needs a QGuiApplication before it can draw text with fonts, so it is registered ahead of the
// tests.
const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QGuiApplication>);

TEST(SubtitleOverlayTest, CueShowsWithinItsTimeOnlyAndNearTheBottom)
{
    SubtitleStyle style;
    style.faceName = "Arial";
    style.sizePoints = 20;
    style.bold = true;
    // Red sits in the lowest byte, the reverse of Qt's own RGB order.
    style.textColor = 0x0000FF; // red
    style.outlineColor = 0x000000;
    SubtitleOverlay overlay;
    overlay.open({{1000, 2000, QStringLiteral("Hello subtitles")}}, style, 720, 480);

    // The start belongs to the cue and the end does not: 999 and 2000 show nothing. Each time gets
    // a new frame, because process draws into the one it is given.
    for (const int64_t timeMs : {0, 999, 2000, 5000}) {
        Frame frame = BlackFrame(720, 480);
        ASSERT_EQ(overlay.process(*frame, timeMs), MediaError::None);
        EXPECT_EQ(MarksOf(*frame).brightLuma, 0) << timeMs;
    }
    Frame frame = BlackFrame(720, 480);
    ASSERT_EQ(overlay.process(*frame, 1500), MediaError::None);
    const Marks marks = MarksOf(*frame);
    EXPECT_GT(marks.brightLuma, 200);
    EXPECT_GT(marks.reddish, 50);

    // A title's last frame shows for its span: the cues that begin within it, not at its end.
    const struct {
        int64_t timeMs;
        int64_t spanMs;
        bool shown;
    } spans[] = {{960, 40, false}, {961, 40, true}, {999, 0, false}, {1990, 40, true}, {2000, 40, false}};
    for (const auto& span : spans) {
        Frame spanned = BlackFrame(720, 480);
        ASSERT_EQ(overlay.process(*spanned, span.timeMs, span.spanMs), MediaError::None);
        EXPECT_EQ(MarksOf(*spanned).brightLuma > 200, span.shown) << span.timeMs << " + " << span.spanMs;
    }

    QPoint topLeft;
    // imageAt also sets topLeft, the place of the image in the frame; its middle must lie at 720 /
    // 2 = 360.
    const QImage& image = overlay.imageAt(1500, topLeft);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(topLeft.y(), 480 / 2);
    EXPECT_LE(topLeft.y() + image.height(), 480);
    EXPECT_NEAR(topLeft.x() + image.width() / 2.0, 360, 1);
}

TEST(SubtitleOverlayTest, RepeatedPictureSharingItsBufferStaysUnmarked)
{
    SubtitleOverlay overlay;
    overlay.open({{0, 1000, QStringLiteral("Shared")}}, SubtitleStyle{}, 352, 288);
    Frame original = BlackFrame(352, 288);
    // The clone shares the original's buffers, so process must move it to buffers of its own
    // before drawing, or the original would show the text too.
    Frame repeat(av_frame_clone(original.get()));
    ASSERT_EQ(overlay.process(*repeat, 500), MediaError::None);
    EXPECT_GT(MarksOf(*repeat).brightLuma, 0);
    EXPECT_EQ(MarksOf(*original).brightLuma, 0);

    // A frame of another size than opened is refused, not overrun.
    Frame small = BlackFrame(176, 144);
    EXPECT_EQ(overlay.process(*small, 500), MediaError::FilterFailed);
}

} // namespace
