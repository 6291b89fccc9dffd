/*
 * Checks the exact text RetryQuestion builds from a failed stage and a reason: the stage picks the
 * question, and the reason goes below it on a line of its own.
 */
#include "mainprogram/run/RetryQuestion.h"

#include "common/DiscWriterBlock.h"

#include <gtest/gtest.h>

namespace {

TEST(RetryQuestion, TheFailedStageNamesTheQuestionAndTheReasonFollowsIt)
{
    // Expected both for DiscWriterFailedNowhere and for 17, a stage number that gets no question
    // of its own.
    const char* const general
        = "Burning error, Please check you DVD/CD Burner. Click the \"Yes\" button to try it again?";
    const struct {
        int32_t stage;
        // When this is empty or only white space, as in the " \n" row, the question stands alone
        // with no line break after it.
        const char* reason;
        std::string expected;
    } cases[] = {
        {DiscWriterFailedMakingImage, "QvDiscWriter: the image \"/a.iso\" was not made",
         "Create iso error, do you want to try it again?\nQvDiscWriter: the image \"/a.iso\" was not made"},
        {DiscWriterFailedErasing, "QvDiscWriter: the disc was not erased",
         "Erase disc error, please insert a right disc to try it again?\nQvDiscWriter: the disc was not erased"},
        {DiscWriterFailedWriting, "", "Burning disc error, please insert a right disc to try it again?"},
        // The medium check leaves the stage at zero; a worker that died reports none.
        {DiscWriterFailedNowhere, "QvDiscWriter: the disc cannot be written",
         std::string(general) + "\nQvDiscWriter: the disc cannot be written"},
        {DiscWriterFailedNowhere, " \n", general},
        {17, "", general},
    };
    for (const auto& test : cases) {
        // Two rows share DiscWriterFailedNowhere, so the stage alone does not tell which failed;
        // the compared texts do.
        SCOPED_TRACE(test.stage);
        EXPECT_EQ(RetryQuestion(test.stage, test.reason), test.expected);
    }
}

} // namespace
