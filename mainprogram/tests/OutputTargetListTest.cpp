/*
 * Checks how a list of output targets turns a chosen item into a selection, an output mode, a path
 * and a writer index. Scripted answers stand in for the folder and image dialogs, so browsing,
 * cancelling and picking an earlier path run without a window. Paths picked in a dialog are added
 * after the fixed entries and keep their positions, which later steps rely on.
 */
#include "mainprogram/OutputTargetList.h"

#include "common/EncodingRecord.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Answers the dialogs in turn; nullopt is a cancel.
struct Answers : TargetPathChooser {
    std::optional<std::string> chooseFolder() override { return next("folder"); }
    std::optional<std::string> chooseImageFile() override { return next("image"); }
    // Notes the dialog before answering, so a cancelled one is recorded too. Once the answers run
    // out, every further dialog counts as cancelled.
    std::optional<std::string> next(const char* dialog)
    {
        asked += dialog;
        asked += ' ';
        if (answers.empty())
            return std::nullopt;
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<std::optional<std::string>> answers;
    std::string asked;
};

// One choice and the state expected after it; writer is -1 unless a disc writer is selected.
struct Choice {
    int index;
    std::optional<std::string> answer; // of the dialog the choice opens, if any
    int selected;
    OutputMode mode;
    std::optional<std::string> path;
    int32_t writer;
};

// The list carries its state from step to step, while each step gets fresh answers, so an unused
// one cannot reach the next dialog.
void Walk(OutputTargetList& list, const std::vector<Choice>& choices)
{
    for (std::size_t step = 0; step < choices.size(); ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const Choice& choice = choices[step];
        Answers answers;
        answers.answers.push_back(choice.answer);
        list.choose(choice.index, answers);
        EXPECT_EQ(list.selected(), choice.selected);
        EXPECT_EQ(list.outputMode(), choice.mode);
        EXPECT_EQ(list.selectedPath(), choice.path);
        EXPECT_EQ(list.writerIndex(), choice.writer);
    }
}

TEST(OutputTargetListTest, DvdTargetModeFollowsTheSelectedItem)
{
    OutputTargetList list;
    list.refill(VideoType::DvdVideo, "Save to folder", "Save as ISO", {"Writer A", "Writer B"});
    ASSERT_EQ(list.items().size(), 4u);
    EXPECT_EQ(list.outputMode(), OutputToFolder);
    EXPECT_EQ(list.selectedPath(), std::nullopt) << "the fixed entry names no folder: Start asks for a target";
    // Items 0 and 1 are the folder and image entries, 2 and 3 the writers, so item 3 is writer 1.
    // New paths start at 4.
    Walk(list,
         {
             {0, "/films", 4, OutputToFolder, "/films", -1},
             {1, "/films/a.iso", 5, OutputToImage, "/films/a.iso", -1},
             // A cancelled image dialog keeps the image, and its mode.
             {1, std::nullopt, 5, OutputToImage, "/films/a.iso", -1},
             {3, {}, 3, OutputToDisc, std::nullopt, 1},
             // A cancel over a writer keeps the writer and its mode.
             {0, std::nullopt, 3, OutputToDisc, std::nullopt, 1},
             {4, {}, 4, OutputToFolder, "/films", -1},
             // A path already listed selects the previous item; folders compare exactly.
             {1, "/films", 4, OutputToFolder, "/films", -1},
             {0, "/Films", 6, OutputToFolder, "/Films", -1},
             {5, {}, 5, OutputToImage, "/films/a.iso", -1},
         });
}

TEST(OutputTargetListTest, MpegTargetsBrowseForAFolderWhateverIsChosen)
{
    OutputTargetList list;
    list.refill(VideoType::Mpeg2File, "Save to folder", "Save as ISO", {"Writer A"});
    ASSERT_EQ(list.items().size(), 1u) << "no image entry and no writers";
    Answers answers;
    // One set of answers serves all three calls: the first adds "/out" as item 1, the cancel keeps
    // it, and the third adds "/other" as item 2.
    answers.answers = {"/out", std::nullopt, "/other"};
    list.choose(0, answers);
    list.choose(1, answers);
    EXPECT_EQ(list.selectedPath(), "/out");
    list.choose(1, answers);
    EXPECT_EQ(answers.asked, "folder folder folder ");
    EXPECT_EQ(list.selected(), 2);
    EXPECT_EQ(list.outputMode(), OutputToFolder);
    EXPECT_EQ(list.items().size(), 3u);
}

} // namespace
