/*
 * Builds the text of the retry question from a fixed sentence for the failed stage and, where
 * there is one, the reason below it.
 */
#include "mainprogram/run/RetryQuestion.h"

#include "common/DiscWriterBlock.h"

namespace {

const char* StageText(int32_t failureStage)
{
    switch (failureStage) {
    case DiscWriterFailedMakingImage:
        return "Create iso error, do you want to try it again?";
    case DiscWriterFailedErasing:
        return "Erase disc error, please insert a right disc to try it again?";
    case DiscWriterFailedWriting:
        return "Burning disc error, please insert a right disc to try it again?";
    default:
        return "Burning error, Please check you DVD/CD Burner. Click the \"Yes\" button to try it again?";
    }
}

} // namespace

std::string RetryQuestion(int32_t failureStage, const std::string& reason)
{
    std::string question = StageText(failureStage);
    // A reason of only blanks or line breaks counts as none, so the question gets no empty second
    // line; any other is added untrimmed.
    if (reason.find_first_not_of(" \t\r\n") != std::string::npos)
        question += "\n" + reason;
    return question;
}
