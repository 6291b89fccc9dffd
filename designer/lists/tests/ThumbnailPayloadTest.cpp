/*
 * Exercises the drag payload of a ThumbnailItem and the texts shown for one. TitleItem gives the
 * title record that most tests start from; the payload tests send a record through
 * MakeThumbnailPayload and ReadThumbnailPayload and compare what comes back. The text test needs
 * no payload and calls the formatting functions directly.
 */
#include "designer/lists/ThumbnailPayload.h"
#include "designer/lists/ThumbnailText.h"
#include "platform/WideText.h"

#include <QMimeData>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

ThumbnailItem TitleItem()
{
    ThumbnailItem item;
    item.kind = kTitleItemKind;
    item.id = 42;
    item.titleButton = 3;
    item.starttime = 65;
    item.endtime = 3600;
    WriteWideField(item.image, u"/thumbs/title.jpg");
    WriteWideField(item.source, u"/videos/holiday.mpg");
    return item;
}

} // namespace

TEST(ThumbnailPayload, CarriesACopyOfTheRecord)
{
    const ThumbnailItem item = TitleItem();
    const std::unique_ptr<QMimeData> data(MakeThumbnailPayload(item));
    EXPECT_TRUE(HasThumbnailPayload(*data));
    // The literal pins the record's byte size, so a field added to ThumbnailItem fails here; the
    // short case in the next test, at 1611, is one byte less.
    EXPECT_EQ(data->data(QString::fromLatin1(kThumbnailItemMimeType)).size(), 1612);
    const std::optional<ThumbnailItem> read = ReadThumbnailPayload(*data);
    ASSERT_TRUE(read);
    // Comparing raw bytes also covers the units behind each path's terminator, which a comparison
    // of the strings would miss.
    EXPECT_EQ(std::memcmp(&*read, &item, sizeof item), 0);
}

TEST(ThumbnailPayload, ShortLongOrForeignDataCarriesNoRecord)
{
    const ThumbnailItem item = TitleItem();
    const QByteArray record(reinterpret_cast<const char*>(&item), sizeof item);
    struct Refusal {
        const char* what;
        QString type;
        QByteArray bytes;
    };
    const QString type = QString::fromLatin1(kThumbnailItemMimeType);
    // Each row differs from a valid payload in one respect: one byte too few, one too many, no
    // bytes at all, or the right bytes under another type.
    const Refusal cases[] = {
        {"short", type, record.left(1611)},
        {"long", type, record + QByteArray(1, '\0')},
        {"empty", type, QByteArray()},
        {"foreign type", QStringLiteral("application/octet-stream"), record},
    };
    for (const Refusal& row : cases) {
        SCOPED_TRACE(row.what);
        QMimeData data;
        data.setData(row.type, row.bytes);
        EXPECT_FALSE(ReadThumbnailPayload(data));
    }
    QMimeData text;
    text.setText(QStringLiteral("a thumbnail"));
    EXPECT_FALSE(HasThumbnailPayload(text));
}

TEST(ThumbnailPayload, PathsEndInsideTheirFields)
{
    // The fill below leaves no terminator in the three path fields. Reading must cut each to
    // kMenuPathUnits - 1 units, giving up the last one for the terminator, and leave neighbours
    // such as id intact.
    ThumbnailItem item = TitleItem();
    for (char16_t* field : {item.image, item.source, item.video})
        std::fill(field, field + kMenuPathUnits, u'x');
    const std::unique_ptr<QMimeData> data(MakeThumbnailPayload(item));
    const std::optional<ThumbnailItem> read = ReadThumbnailPayload(*data);
    ASSERT_TRUE(read);
    for (const char16_t* field : {read->image, read->source, read->video})
        EXPECT_EQ(ReadWideField(field, kMenuPathUnits).size(), kMenuPathUnits - 1);
    EXPECT_EQ(read->id, 42);
}

TEST(ThumbnailText, TooltipsOfTheItemKinds)
{
    ThumbnailItem video;
    video.usevideoforbackground = 1;
    WriteWideField(video.video, u"/videos/sea.mpg");
    // The chapter keeps the title's source and times, so the missing tooltip below can only come
    // from bChild.
    ThumbnailItem chapter = TitleItem();
    chapter.bChild = 1;
    const ThumbnailItem picture;
    // 65 seconds are 1 minute 5 seconds, and 3600 are exactly one hour.
    EXPECT_EQ(ItemTooltipText(TitleItem()), QStringLiteral("/videos/holiday.mpg\n[00:01:05,01:00:00]"));
    EXPECT_EQ(ItemTooltipText(video), QStringLiteral("/videos/sea.mpg"));
    EXPECT_FALSE(ItemTooltipText(chapter));
    EXPECT_FALSE(ItemTooltipText(picture));
    EXPECT_EQ(FormatItemTime(3725), QStringLiteral("01:02:05"));
    EXPECT_EQ(FormatItemTime(0), QStringLiteral("00:00:00"));
}
