/*
 * Builds the input of run tests: orders for a converted clip, a ready MPEG or a slideshow, each
 * under a fresh title id, and a plan over them. The plan takes its titles by reading back the job
 * file it has just written, not from the orders directly. Output folder, image path and page jobs
 * are left for the test to fill in.
 */
#include "mainprogram/run/tests/RunTestPlan.h"

#include "common/SettingsRecordFiles.h"
#include "mainprogram/run/RunTitles.h"
#include "tests/support/UniqueBlockName.h"

#include <gtest/gtest.h>

#include <QImage>

RunPlan TestRunPlan(const std::string& programFolder, int32_t videoType, int32_t tvSystem,
                    const std::vector<TitleOrders>& orders)
{
    // EXPECT, because gtest's ASSERT macros need a function that returns void; after a failure the
    // plan is still returned.
    EXPECT_TRUE(WriteEncodingBlock(EncodingRecordPath(programFolder), TargetDefaults(videoType, tvSystem)));
    RunPlan plan;
    plan.programFolder = programFolder;
    plan.videoType = videoType;
    plan.tvSystem = tvSystem;
    plan.authoringBlockName = UniqueBlockName("QvRunTest.authoring");
    plan.discWriterBlockName = UniqueBlockName("QvRunTest.burn");
    plan.pageBlockStamp = UniqueBlockName("QvRunTest.page");
    WriteJobFile(programFolder, orders);
    // A read that gives no value becomes an empty list, which the size check then reports for one
    // or more orders.
    plan.titles = ReadRunTitles(programFolder).value_or(std::vector<RunTitle>{});
    EXPECT_EQ(plan.titles.size(), orders.size());
    return plan;
}

TitleOrders ConvertedTitleOrders(const std::filesystem::path& source, const std::string& output)
{
    TitleOrders title;
    title.id = UniqueTitleId();
    title.sourcePath = source.string();
    title.outputPath = output;
    title.endTime = title.duration = 1;
    title.needConvert = 1;
    return title;
}

TitleOrders ReadyTitleOrders(const std::filesystem::path& mpeg, int32_t seconds)
{
    TitleOrders title;
    title.id = UniqueTitleId();
    // Nothing is converted, so source and output are the same file.
    title.sourcePath = title.outputPath = mpeg.string();
    title.endTime = title.duration = seconds;
    title.needConvert = 0;
    return title;
}

TitleOrders SlideshowOrders(const std::filesystem::path& picture, const std::string& output, int32_t seconds,
                            const std::string& music)
{
    // Qt picks the format from the path's suffix and makes no folders, so picture needs an image
    // extension and an existing parent.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_TRUE(image.save(QString::fromStdString(picture.string())));
    TitleOrders show;
    show.id = UniqueTitleId();
    show.stillImage = 1;
    show.endTime = show.duration = seconds;
    show.outputPath = output;
    show.images = {picture.string()};
    show.musicPath = music;
    return show;
}
