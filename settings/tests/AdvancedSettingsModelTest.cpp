/*
 * Tests how AdvancedSettingsModel repairs a record when it is built, how choices, ticks and typed
 * texts change it, and what accepted() hands back. The first two tests run tables, with a new PAL
 * DVD record and a new model for each row, so rows do not affect each other. Combo rows are driven
 * and read by their shown texts; the helpers translate these to and from indexes.
 */
#include "settings/AdvancedSettingsModel.h"
#include "tests/support/DvdEncodingRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace R = AdvancedRow;

namespace {

// A record as the main program keeps it for a DVD for PAL.
EncodingRecord DvdPal()
{
    // The SVCD row relies on this minimum: it has to survive the loading of that type's defaults
    // and show as "300".
    EncodingRecord record = DvdEncodingRecord(TvSystem::Pal);
    record.minBitrate = 300000;
    return record;
}

// Keeps the list's order, so comparing the result checks both the texts and their sequence.
std::vector<std::string> Texts(const ComboRowState& state)
{
    std::vector<std::string> texts;
    for (const ComboChoice& choice : state.choices)
        texts.push_back(choice.text.toStdString());
    return texts;
}

std::string Selected(const AdvancedSettingsModel& model, int row)
{
    const ComboRowState& state = model.combo(row);
    // A row with nothing selected gives an empty text, so a comparison fails instead of indexing
    // with a negative number.
    return state.selected >= 0 ? state.choices[static_cast<std::size_t>(state.selected)].text.toStdString() : "";
}

// Chooses the item of a combo row that shows text, as a person picks it.
void Choose(AdvancedSettingsModel& model, int row, const char* text)
{
    const std::vector<std::string> texts = Texts(model.combo(row));
    const auto found = std::find(texts.begin(), texts.end(), text);
    // ASSERT_NE leaves only this helper, so a missing text is reported and choose is never called
    // with an index past the end; the calling row still goes on to its checks.
    ASSERT_NE(found, texts.end()) << text;
    model.choose(row, static_cast<int>(found - texts.begin()));
}

TEST(AdvancedSettingsModel, ChoicesRepairsAndChangesOfTheDesign)
{
    // start changes the record before the model is built from it, act works on the finished model,
    // and check looks at the outcome.
    struct Row {
        const char* name;
        std::function<void(EncodingRecord&)> start;
        std::function<void(AdvancedSettingsModel&)> act;
        std::function<void(const AdvancedSettingsModel&)> check;
    };
    // The generic parameter lets one lambda serve as both start and act. A row with none as its
    // act checks what building the model did by itself.
    const auto none = [](auto&) {};
    const Row rows[] = {
        {"SVCD for PAL loads its defaults and keeps the minimum bitrate", none,
         [](AdvancedSettingsModel& model) { Choose(model, R::VideoType, "SVCD"); },
         [](const AdvancedSettingsModel& model) {
             const EncodingRecord& record = model.record();
             EXPECT_EQ(record.width, 480);
             EXPECT_EQ(record.height, 576);
             EXPECT_EQ(record.bitrate, 2600000);
             EXPECT_EQ(record.averageBitrate, 2200000);
             EXPECT_EQ(record.maxBitrate, 2600000);
             EXPECT_EQ(record.minBitrate, 300000);
             // PAL leaves a single frame rate to choose, so the list is checked whole.
             EXPECT_EQ(Texts(model.combo(R::FrameRate)), std::vector<std::string>{"25.00"});
             EXPECT_EQ(record.frameRateCode, FrameRateCode::Fps25);
             EXPECT_EQ(model.editText(R::Width), "480");
             // The record holds bits per second and the edit rows show thousands: 2600000 reads
             // "2600".
             EXPECT_EQ(model.editText(R::Bitrate), "2600");
             EXPECT_EQ(model.editText(R::MinBitrate), "300");
             EXPECT_TRUE(model.disabled(R::Width) && model.disabled(R::Profile));
         }},
        {"a DVD for NTSC at 25 frames shows the NTSC rates and takes 29.97",
         [](EncodingRecord& record) { record.tvSystem = TvSystem::Ntsc; }, none,
         [](const AdvancedSettingsModel& model) {
             // 25 frames is not among the NTSC rates. The replacement is expected in the record
             // too, not just in the shown row, before anything has been chosen.
             EXPECT_EQ(Texts(model.combo(R::FrameRate)), (std::vector<std::string>{"23.976", "29.97"}));
             EXPECT_EQ(Selected(model, R::FrameRate), "29.97");
             EXPECT_EQ(model.record().frameRateCode, FrameRateCode::Fps29_97);
         }},
        {"MPEG-1 with a DVD aspect shows the pel ratios at 1.1250 and keeps the code",
         [](EncodingRecord& record) {
             record.videoType = VideoType::Mpeg1File;
             record.aspect = DisplayAspect::Ratio16x9;
         },
         none,
         [](const AdvancedSettingsModel& model) {
             EXPECT_EQ(model.combo(R::AspectRatio).choices.size(), 14u);
             // Here the shown choice and the stored code differ on purpose: the row shows 1.1250
             // while the record keeps the DVD code it came with.
             EXPECT_EQ(Selected(model, R::AspectRatio), "1.1250");
             EXPECT_EQ(model.record().aspect, DisplayAspect::Ratio16x9);
             EXPECT_EQ(Selected(model, R::AudioEncoder), "MP3");
             EXPECT_EQ(model.record().audioEncoder, AudioEncoder::MpegAudio);
         }},
        {"an I-frame distance of 10 becomes 15, one of 12 stays",
         [](EncodingRecord& record) {
             record.iFrameDistance = 10;
             record.pFrameDistance = 12;
         },
         none,
         [](const AdvancedSettingsModel& model) {
             EXPECT_EQ(Selected(model, R::IFrameDistance), "15");
             // The repaired distance has to reach the record as well as the combo row.
             EXPECT_EQ(model.record().iFrameDistance, 15);
             EXPECT_EQ(Selected(model, R::PFrameDistance), "12");
         }},
        {"DivX takes FourCC DIVX unless it was DX50; Xvid afterwards takes XVID",
         [](EncodingRecord& record) { record.fourccIndex = FourccIndex::Dx50; },
         [](AdvancedSettingsModel& model) {
             Choose(model, R::VideoType, "Divx - DVD");
             // These checks stand in act because the second choice below replaces the state they
             // look at. DX50 survives the change to DivX, but not the later one to Xvid.
             EXPECT_EQ(model.record().fourccIndex, FourccIndex::Dx50);
             EXPECT_EQ(Selected(model, R::FourCC), "DX50");
             EXPECT_EQ(Texts(model.combo(R::Profile)).size(), 15u);
             Choose(model, R::VideoType, "XVID - DVD");
         },
         [](const AdvancedSettingsModel& model) {
             EXPECT_EQ(model.record().fourccIndex, FourccIndex::Xvid);
             EXPECT_EQ(Texts(model.combo(R::FourCC)), std::vector<std::string>{"XVID"});
             EXPECT_EQ(Texts(model.combo(R::CodingType)), std::vector<std::string>{"Single pass"});
             EXPECT_TRUE(model.disabled(R::RateControl) && model.disabled(R::IFrameDistance));
         }},
        {"rate control 1 shows constant bitrate and is stored as 2",
         [](EncodingRecord& record) { record.rateControl = 1; }, none,
         [](const AdvancedSettingsModel& model) {
             EXPECT_EQ(Selected(model, R::RateControl), "Constant bitrate");
             // The record is read through accepted(), the values that OK would store, since the
             // stored code differs from the one the model was given.
             EXPECT_EQ(model.accepted().rateControl, RateControl::Constant);
             // With a constant bitrate the average has no use, so its row is closed while the
             // bitrate row stays open.
             EXPECT_TRUE(model.disabled(R::AverageBitrate) && !model.disabled(R::Bitrate));
         }},
        {"surround waits for six AC-3 channels", none,
         [](AdvancedSettingsModel& model) {
             // Checked before the choice as well, so that the row proves the six channels open it
             // and not the starting record.
             EXPECT_TRUE(model.disabled(R::SimulateSurround));
             Choose(model, R::AudioChannels, "6 channels");
         },
         [](const AdvancedSettingsModel& model) {
             EXPECT_FALSE(model.disabled(R::SimulateSurround));
             EXPECT_EQ(model.record().audioChannels, 6);
         }},
        {"unticking keep-source-size frees the size rows until the next choice",
         [](EncodingRecord& record) { record.disableResize = 1; },
         [](AdvancedSettingsModel& model) {
             EXPECT_TRUE(model.disabled(R::AspectRatio));
             model.setTicked(R::DisableResize, false);
             EXPECT_FALSE(model.disabled(R::Width) || model.disabled(R::Height) || model.disabled(R::AspectRatio)
                          || model.disabled(R::ResizeMode));
             // The number of threads has nothing to do with the size; any choice serves to work
             // out the disabled rows again. Width and height close once more, while the aspect
             // ratio stays open because the source size is no longer kept.
             Choose(model, R::CodingThreads, "2");
         },
         [](const AdvancedSettingsModel& model) {
             EXPECT_TRUE(model.disabled(R::Width) && model.disabled(R::Height));
             EXPECT_FALSE(model.disabled(R::AspectRatio));
             EXPECT_EQ(model.accepted().disableResize, 0);
         }},
        {"choosing the same video type again loads its defaults over a typed width", none,
         [](AdvancedSettingsModel& model) {
             model.setEditText(R::Width, "704");
             // The starting record is a DVD already, so this picks the selected item again; the
             // typed 704 has to give way to 720.
             Choose(model, R::VideoType, "DVD");
         },
         [](const AdvancedSettingsModel& model) { EXPECT_EQ(model.editText(R::Width), "720"); }},
        {"a new TV system keeps the DVD's AC-3 encoder chosen",
         [](EncodingRecord& record) { record.audioEncoder = AudioEncoder::Ac3; },
         [](AdvancedSettingsModel& model) { Choose(model, R::TvSystem, "NTSC"); },
         [](const AdvancedSettingsModel& model) {
             EXPECT_EQ(model.record().audioEncoder, AudioEncoder::Ac3);
             EXPECT_EQ(Selected(model, R::AudioEncoder), "AC-3");
             // Height and frame rate show that the NTSC values were loaded, so the encoder was
             // kept through that change and not because nothing happened.
             EXPECT_EQ(model.record().height, 480);
             EXPECT_EQ(model.record().frameRateCode, FrameRateCode::Fps29_97);
         }},
        {"a new TV system gives an SVCD MPEG audio",
         [](EncodingRecord& record) { record.videoType = VideoType::SvcdFile; },
         [](AdvancedSettingsModel& model) { Choose(model, R::TvSystem, "NTSC"); },
         [](const AdvancedSettingsModel& model) {
             EXPECT_EQ(model.record().audioEncoder, AudioEncoder::MpegAudio);
             EXPECT_EQ(Selected(model, R::AudioEncoder), "MP3");
             // The audio bitrate row is closed for this SVCD after the change.
             EXPECT_TRUE(model.disabled(R::AudioBitrate));
         }},
    };
    for (const Row& row : rows) {
        // Adds the row's name to each failure message, since the checks of all rows share one
        // loop.
        SCOPED_TRACE(row.name);
        EncodingRecord record = DvdPal();
        row.start(record);
        // The record has to be altered before this line, as the model makes its repairs while it
        // is built.
        AdvancedSettingsModel model(record, AdvancedWords{}, false, false);
        row.act(model);
        row.check(model);
    }
}

TEST(AdvancedSettingsModel, EditTextsAreReadAsNumbersThatFitTheirFields)
{
    struct Row {
        int row;
        const char* text;
        // The expected value of the one field that belongs to the row, in the record's unit.
        std::int32_t stored;
    };
    // Bitrates are typed in thousands and stored times 1000; sizes are stored as typed. Leading
    // spaces, a plus sign and trailing letters are tolerated, so "12abc" gives 12000. 2147483 is
    // the largest bitrate that fits, as 2147483000 is below the 32-bit limit of 2147483647 and
    // 2147484000 is not. Texts without a usable number give the row's fallback: 600000 for the
    // bitrate, 6000000 for the average and maximum, 0 for the minimum, 720 x 480 for the size.
    const Row rows[] = {
        {R::Bitrate, "5000", 5000000},
        {R::Bitrate, "-5", 600000},
        {R::Bitrate, "12abc", 12000},
        {R::Bitrate, "  +7", 7000},
        {R::Bitrate, "", 600000},
        {R::Bitrate, "0", 600000},
        {R::Bitrate, "2147483", 2147483000},
        {R::Bitrate, "99999999", 600000},
        {R::AverageBitrate, "x", 6000000},
        {R::MinBitrate, "-5", 0},
        {R::MaxBitrate, "2147484", 6000000},
        {R::Width, "99999999999", 720},
        {R::Width, "704", 704},
        {R::Height, "0", 480},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.row) + " \"" + row.text + "\"");
        AdvancedSettingsModel model(DvdPal(), AdvancedWords{}, false, false);
        model.setEditText(row.row, QString::fromLatin1(row.text));
        const EncodingRecord record = model.accepted();
        // Height is the last case and takes every row not named before it, so a table row for
        // another field needs its own branch here.
        const std::int32_t stored = row.row == R::Bitrate ? record.bitrate
            : row.row == R::AverageBitrate                ? record.averageBitrate
            : row.row == R::MinBitrate                    ? record.minBitrate
            : row.row == R::MaxBitrate                    ? record.maxBitrate
            : row.row == R::Width                         ? record.width
                                                          : record.height;
        EXPECT_EQ(stored, row.stored);
    }
}

TEST(AdvancedSettingsModel, OkTakesTheCheckRowsAndLeavesTheFfdshowRowsToTheDialog)
{
    // The two flags come back as the first ticks of the rows checked next: true for
    // ForceSourceResize, false for FlipSourceVideo.
    AdvancedSettingsModel model(DvdPal(), AdvancedWords{}, true, false);
    EXPECT_TRUE(model.ticked(R::ForceSourceResize));
    EXPECT_FALSE(model.ticked(R::FlipSourceVideo));
    model.setTicked(R::SimulateSurround, true);
    // This tick is held by the model alone. The byte comparison below shows that it does not reach
    // the record; the dialog has to read it through ticked().
    model.setTicked(R::FlipSourceVideo, true);
    EXPECT_TRUE(model.ticked(R::FlipSourceVideo));
    const EncodingRecord record = model.accepted();
    EXPECT_EQ(record.simulateSurround, 1);
    // Only the rows' own fields change; the reserved bytes and the rest stay.
    EncodingRecord expected = DvdPal();
    expected.simulateSurround = 1;
    // Comparing the bytes also catches a change in a field that this test does not name.
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
}

} // namespace
