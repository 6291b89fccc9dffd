/*
 * Turns an encoding record into the rows of a settings dialog and back. The constructor copies the
 * record, fills the combo lists from it and replaces some values that no list item stands for.
 * choose() stores a picked item's value in the copy and works out again which rows are disabled; a
 * new video type or TV system also loads default sizes and bitrates and rebuilds the lists that
 * depend on it. The fill functions read the copy, so it must be updated before they run. Typed
 * numbers stay text until accepted() parses them into the record it returns, so the copy may lag
 * behind the edit rows.
 */
#include "settings/AdvancedSettingsModel.h"

#include <limits>
#include <optional>

namespace R = AdvancedRow;

namespace {

using Choices = std::vector<ComboChoice>;

// The default must be one of the choices: fillFrameRates() stores it when the recorded code is not
// offered and then looks it up, and a code missing from the list would leave nothing selected.
struct FrameRateTable {
    Choices choices;
    std::int32_t defaultCode;
};

// The frame rates a target of this TV system and video type may have; none for an
// unknown type.
std::optional<FrameRateTable> FrameRates(bool pal, std::int32_t videoType)
{
    const ComboChoice fps23{QStringLiteral("23.976"), FrameRateCode::Fps23_976};
    const ComboChoice fps24{QStringLiteral("24.00"), FrameRateCode::Fps24};
    const ComboChoice fps25{QStringLiteral("25.00"), FrameRateCode::Fps25};
    const ComboChoice fps29{QStringLiteral("29.97"), FrameRateCode::Fps29_97};
    const ComboChoice fps30{QStringLiteral("30.00"), FrameRateCode::Fps30};
    const ComboChoice fps50{QStringLiteral("50.00"), FrameRateCode::Fps50};
    const ComboChoice fps59{QStringLiteral("59.94"), FrameRateCode::Fps59_94};
    const ComboChoice fps60{QStringLiteral("60.00"), FrameRateCode::Fps60};
    switch (videoType) {
    case VideoType::Mpeg1File:
    case VideoType::VcdFile:
        return pal ? FrameRateTable{{fps24, fps25, fps50}, FrameRateCode::Fps25}
                   : FrameRateTable{{fps23, fps29, fps30, fps59, fps60}, FrameRateCode::Fps29_97};
    case VideoType::Mpeg2File:
        return pal ? FrameRateTable{{fps24, fps25}, FrameRateCode::Fps25}
                   : FrameRateTable{{fps23, fps29, fps30}, FrameRateCode::Fps29_97};
    // SVCD has a single rate per TV system, so whatever other code the record holds is replaced by
    // that one.
    case VideoType::SvcdFile:
        return pal ? FrameRateTable{{fps25}, FrameRateCode::Fps25} : FrameRateTable{{fps29}, FrameRateCode::Fps29_97};
    case VideoType::DvdVideo:
    case VideoType::XvidAvi:
    case VideoType::DivxAvi:
        return pal ? FrameRateTable{{fps24, fps25}, FrameRateCode::Fps25}
                   : FrameRateTable{{fps23, fps29}, FrameRateCode::Fps29_97};
    default:
        return std::nullopt;
    }
}

// Both heights are kept because the TV system picks one at load time. The plain bitrate belongs to
// constant rate control, the average and maximum to variable.
struct TypeDefaults {
    std::int32_t width;
    std::int32_t palHeight;
    std::int32_t ntscHeight;
    std::int32_t bitrate;
    std::int32_t averageBitrate;
    std::int32_t maxBitrate;
};

// The size and bitrates (bit/s) a video type starts from; minBitrate is never a default.
std::optional<TypeDefaults> DefaultsOf(std::int32_t videoType)
{
    switch (videoType) {
    case VideoType::Mpeg1File:
    case VideoType::VcdFile:
        return TypeDefaults{352, 288, 240, 1150000, 800000, 1100000};
    case VideoType::Mpeg2File:
        return TypeDefaults{720, 576, 480, 2600000, 2200000, 2600000};
    case VideoType::SvcdFile:
        return TypeDefaults{480, 576, 480, 2600000, 2200000, 2600000};
    case VideoType::DvdVideo:
        return TypeDefaults{720, 576, 480, 6000000, 4000000, 5600000};
    case VideoType::XvidAvi:
    case VideoType::DivxAvi:
        return TypeDefaults{720, 576, 480, 1500000, 1200000, 1500000};
    // Callers also use the empty result as the test for an unknown video type, so a new type needs
    // a row here as well as in FrameRates().
    default:
        return std::nullopt;
    }
}

// Searches by the stored value, not by position, and takes the first match. The -1 for no match
// goes straight into a row's selection as "nothing selected", or tells the caller to correct the
// record.
int IndexOfData(const Choices& choices, std::int32_t data)
{
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i].data == data)
            return static_cast<int>(i);
    return -1;
}

// The item at position value, or none when value is no position of the list.
int ItemAt(const Choices& choices, std::int32_t value)
{
    return value >= 0 && static_cast<std::size_t>(value) < choices.size() ? static_cast<int>(value) : -1;
}

// The last value is included when the steps land on it: Numbered(3, 30, 3) gives the ten items 3,
// 6, ... 30. The step must be above zero, or the loop would not end.
Choices Numbered(std::int32_t first, std::int32_t last, std::int32_t step)
{
    Choices choices;
    for (std::int32_t value = first; value <= last; value += step)
        choices.push_back({QString::number(value), value});
    return choices;
}

bool IsSpace(QChar character)
{
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    return character == u' ' || (character >= u'\t' && character <= u'\r');
}

// An edit row's number as the dialog always read it: at most 19 characters, blanks and a
// sign first, digits up to the first other character; a number past a 32-bit field once
// scaled is no number.
std::int32_t EditValue(const QString& text, std::int32_t defaultValue, std::int32_t scale)
{
    constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
    const QString head = text.left(19);
    qsizetype at = 0;
    while (at < head.size() && IsSpace(head[at]))
        ++at;
    bool negative = false;
    // One sign at most is taken. In "--5" the second minus ends the number before any digit, which
    // leaves 0 and so the default.
    if (at < head.size() && (head[at] == u'+' || head[at] == u'-'))
        negative = head[at++] == u'-';
    std::int64_t value = 0;
    bool tooLarge = false;
    for (; at < head.size() && head[at] >= u'0' && head[at] <= u'9'; ++at) {
        value = value * 10 + (head[at].unicode() - u'0');
        if (value > kLargest) {
            tooLarge = true;
            // Holding the value just above the limit keeps the next multiplication by ten well
            // inside 64 bits, however many digits follow.
            value = kLargest + 1;
        }
    }
    // Zero, a negative number and text without digits all give the default. The product is formed
    // in 64 bits: with a scale of 1000, "2147483" passes as 2147483000, while "2147484" would
    // exceed 2147483647 and gives the default.
    if (tooLarge || negative || value <= 0 || value * scale > kLargest)
        return defaultValue * scale;
    return static_cast<std::int32_t>(value * scale);
}

// The record holds video bitrates in bit/s and the edit rows show kbit/s. The division drops the
// remainder, so 1150500 is shown as 1150 and comes back from accepted() as 1150000.
constexpr std::int32_t kBitsPerKilobit = 1000;

} // namespace

AdvancedSettingsModel::AdvancedSettingsModel(const EncodingRecord& record, const AdvancedWords& words,
                                             bool forceSourceResize, bool flipSourceVideo)
    : m_record(record)
    , m_words(words)
{
    // These two ticks have no field in the record: they arrive as arguments, and accepted() does
    // not write them.
    m_ticked[R::ForceSourceResize] = forceSourceResize;
    m_ticked[R::FlipSourceVideo] = flipSourceVideo;
    fillChoices();
}

// Decides which fields two rows stand for: Profile means mpeg4Profile and Coding type means
// xvidMode for these types, otherwise mpegProfile and codingType. The fill functions and choose()
// must both ask here, or a pick would land in the field that is not shown.
bool AdvancedSettingsModel::isMpeg4() const
{
    return m_record.videoType == VideoType::XvidAvi || m_record.videoType == VideoType::DivxAvi;
}

// Meant for a fresh model: the audio bitrates are appended, so a second run would list them twice.
// Fields are corrected before their row's selection is looked up, and updateRowStates() comes last
// because it reads the corrected rate control, encoder and channels and the resize tick.
void AdvancedSettingsModel::fillChoices()
{
    ComboRowState& videoType = comboState(R::VideoType);
    videoType.choices
        = {{QStringLiteral("MPEG1"), VideoType::Mpeg1File},   {QStringLiteral("VCD"), VideoType::VcdFile},
           {QStringLiteral("MPEG2"), VideoType::Mpeg2File},   {QStringLiteral("SVCD"), VideoType::SvcdFile},
           {QStringLiteral("DVD"), VideoType::DvdVideo},      {QStringLiteral("XVID - DVD"), VideoType::XvidAvi},
           {QStringLiteral("Divx - DVD"), VideoType::DivxAvi}};
    // A type that is not in the list leaves the row without a selection and the record unchanged.
    videoType.selected = IndexOfData(videoType.choices, m_record.videoType);

    ComboRowState& tvSystem = comboState(R::TvSystem);
    tvSystem.choices = {{QStringLiteral("PAL"), TvSystem::Pal}, {QStringLiteral("NTSC"), TvSystem::Ntsc}};
    // The record counts TV systems from 1 while positions count from 0, so 1 selects PAL and 2
    // NTSC; any other value selects nothing.
    tvSystem.selected = ItemAt(tvSystem.choices, m_record.tvSystem - 1);

    fillFrameRates();
    fillAspectRatios();

    ComboRowState& resizeMode = comboState(R::ResizeMode);
    resizeMode.choices = {{m_words.stretch, ResizeMode::Stretch}, {m_words.keepRatio, ResizeMode::KeepRatio}};
    // A value other than Stretch is shown as keeping the ratio, but the record keeps it until the
    // user picks an item.
    resizeMode.selected = m_record.resizeMode == ResizeMode::Stretch ? 0 : 1;

    ComboRowState& rateControl = comboState(R::RateControl);
    rateControl.choices
        = {{m_words.variableBitrate, RateControl::Variable}, {m_words.constantBitrate, RateControl::Constant}};
    // Unlike the resize mode, an unknown rate control is corrected in the record itself, so the
    // lookup below finds an item.
    if (m_record.rateControl != RateControl::Variable)
        m_record.rateControl = RateControl::Constant;
    rateControl.selected = IndexOfData(rateControl.choices, m_record.rateControl);

    fillProfiles();

    ComboRowState& level = comboState(R::Level);
    level.choices = {{QStringLiteral("Low"), 1},
                     {QStringLiteral("Main"), 2},
                     {QStringLiteral("High1440"), 3},
                     {QStringLiteral("High"), 4}};
    // Levels count from 1 too: a recorded 2 becomes position 1, "Main".
    level.selected = ItemAt(level.choices, m_record.mpegLevel - 1);

    ComboRowState& scan = comboState(R::DisplayScan);
    scan.choices = {{m_words.progressive, 0}, {m_words.interlaced, 1}};
    scan.selected = ItemAt(scan.choices, m_record.displayScan);

    fillFourCc();
    fillCodingTypes();

    ComboRowState& threads = comboState(R::CodingThreads);
    threads.choices = Numbered(0, 4, 1);
    // Only the label of item 0 changes; its value stays 0, which is what choose() stores.
    threads.choices[0].text = m_words.automatic;
    threads.selected = ItemAt(threads.choices, m_record.codingThreads);

    ComboRowState& iFrames = comboState(R::IFrameDistance);
    iFrames.choices = Numbered(3, 30, 3);
    // Only multiples of 3 from 3 to 30 are offered: a recorded 12 is kept, a 10 becomes 15.
    if (IndexOfData(iFrames.choices, m_record.iFrameDistance) < 0)
        m_record.iFrameDistance = 15;
    iFrames.selected = IndexOfData(iFrames.choices, m_record.iFrameDistance);

    ComboRowState& pFrames = comboState(R::PFrameDistance);
    pFrames.choices = Numbered(1, 16, 1);
    if (IndexOfData(pFrames.choices, m_record.pFrameDistance) < 0)
        m_record.pFrameDistance = 3;
    pFrames.selected = IndexOfData(pFrames.choices, m_record.pFrameDistance);

    // Relies on the numeric order of the type constants. The second half also catches types above
    // the known ones, which get the MP3-only list.
    const bool mpegAudioOnly = m_record.videoType < VideoType::Mpeg2File || m_record.videoType > VideoType::DivxAvi;
    if (mpegAudioOnly)
        m_record.audioEncoder = AudioEncoder::MpegAudio;
    fillAudioEncoders(mpegAudioOnly, m_record.audioEncoder);

    ComboRowState& audioBitrate = comboState(R::AudioBitrate);
    // These values are in kbit/s both on screen and in the record, unlike the video bitrates. A
    // recorded value that is not listed is left as it is, with nothing selected.
    for (const int kbps : {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512, 576, 640})
        audioBitrate.choices.push_back({QString::number(kbps), kbps});
    audioBitrate.selected = IndexOfData(audioBitrate.choices, m_record.audioBitrate);

    ComboRowState& channels = comboState(R::AudioChannels);
    channels.choices = {
        {m_words.unchanged, 0}, {m_words.mono, 1}, {m_words.stereo, 2}, {QStringLiteral("6 ") + m_words.channels, 6}};
    // A count that is not offered, such as 5, falls back to 0, "unchanged".
    if (IndexOfData(channels.choices, m_record.audioChannels) < 0)
        m_record.audioChannels = 0;
    channels.selected = IndexOfData(channels.choices, m_record.audioChannels);

    m_ticked[R::DisableResize] = m_record.disableResize != 0;
    m_ticked[R::SimulateSurround] = m_record.simulateSurround != 0;

    setEditValue(R::Width, m_record.width);
    setEditValue(R::Height, m_record.height);
    setEditValue(R::Bitrate, m_record.bitrate / kBitsPerKilobit);
    setEditValue(R::AverageBitrate, m_record.averageBitrate / kBitsPerKilobit);
    setEditValue(R::MinBitrate, m_record.minBitrate / kBitsPerKilobit);
    setEditValue(R::MaxBitrate, m_record.maxBitrate / kBitsPerKilobit);

    updateRowStates();
}

void AdvancedSettingsModel::fillFrameRates()
{
    ComboRowState& frameRate = comboState(R::FrameRate);
    // Clearing first means that an unknown type leaves an empty row instead of the previous type's
    // rates.
    frameRate = {};
    const std::optional<FrameRateTable> table = FrameRates(isPal(), m_record.videoType);
    if (!table)
        return;
    frameRate.choices = table->choices;
    // A recorded rate survives if the new list has it. Going from PAL to NTSC on a DVD, 25.00 is
    // not offered and becomes 29.97, while going from DVD to an MPEG-2 file keeps 29.97.
    if (IndexOfData(frameRate.choices, m_record.frameRateCode) < 0)
        m_record.frameRateCode = table->defaultCode;
    frameRate.selected = IndexOfData(frameRate.choices, m_record.frameRateCode);
}

void AdvancedSettingsModel::fillAspectRatios()
{
    ComboRowState& aspect = comboState(R::AspectRatio);
    aspect = {};
    if (m_record.videoType == VideoType::Mpeg1File || m_record.videoType == VideoType::VcdFile) {
        // The pel aspect ratios of MPEG-1 video; "1.1250" unless the record names another.
        const char* ratios[] = {"1.0000", "0.6735", "0.7031", "0.7615", "0.8055", "0.8437", "0.8935",
                                "0.9375", "0.9815", "1.0255", "1.0695", "1.1250", "1.1575", "1.2015"};
        for (std::int32_t code = 0; code < static_cast<std::int32_t>(std::size(ratios)); ++code)
            aspect.choices.push_back({QString::fromLatin1(ratios[code]), code});
        const int named = IndexOfData(aspect.choices, m_record.aspect);
        // Position 11 is "1.1250". This fallback only sets the selection; the record's own value
        // changes when the user picks an item.
        aspect.selected = named >= 0 ? named : 11;
        return;
    }
    aspect.choices
        = {{QStringLiteral("4:3"), DisplayAspect::Ratio4x3}, {QStringLiteral("16:9"), DisplayAspect::Ratio16x9}};
    // For the other types the same field holds a display aspect, and whatever is not 4:3 is stored
    // as 16:9, including a code left over from the MPEG-1 list.
    if (m_record.aspect != DisplayAspect::Ratio4x3)
        m_record.aspect = DisplayAspect::Ratio16x9;
    aspect.selected = IndexOfData(aspect.choices, m_record.aspect);
}

void AdvancedSettingsModel::fillProfiles()
{
    ComboRowState& profile = comboState(R::Profile);
    profile = {};
    if (isMpeg4()) {
        const char* levels[]
            = {"Simple @ L0",          "Simple @ L1",          "Simple @ L2",          "Simple @ L3",
               "Advanced Simple @ L0", "Advanced Simple @ L1", "Advanced Simple @ L2", "Advanced Simple @ L3",
               "Advanced Simple @ L4", "Advanced Simple @ L5"};
        // Each item's value is the list's size before it is added, so the levels get 0 to 9 and
        // the five words after them 10 to 14. These numbers go into mpeg4Profile, so inserting or
        // reordering items would change what existing records mean.
        for (const char* level : levels)
            profile.choices.push_back({QString::fromLatin1(level), static_cast<std::int32_t>(profile.choices.size())});
        for (const QString& word :
             {m_words.mobile, m_words.portable, m_words.home, m_words.highDefinition, m_words.unrestricted})
            profile.choices.push_back({word, static_cast<std::int32_t>(profile.choices.size())});
        profile.selected = ItemAt(profile.choices, m_record.mpeg4Profile);
        return;
    }
    profile.choices = {{QStringLiteral("Simple"), 0}, {QStringLiteral("Main"), 1}, {QStringLiteral("High"), 2}};
    if (ItemAt(profile.choices, m_record.mpegProfile) < 0)
        m_record.mpegProfile = 0;
    // Values and positions are the same in this list, so the checked value can serve as the
    // selection directly. The MPEG-4 branch corrects nothing and may leave the row unselected.
    profile.selected = m_record.mpegProfile;
}

void AdvancedSettingsModel::fillFourCc()
{
    ComboRowState& fourCc = comboState(R::FourCC);
    if (m_record.videoType == VideoType::DivxAvi) {
        fourCc.choices = {{QStringLiteral("DIVX"), FourccIndex::Divx}, {QStringLiteral("DX50"), FourccIndex::Dx50}};
        if (IndexOfData(fourCc.choices, m_record.fourccIndex) < 0)
            m_record.fourccIndex = FourccIndex::Divx;
        fourCc.selected = IndexOfData(fourCc.choices, m_record.fourccIndex);
        return;
    }
    // Only the row is set here. The record's index is left alone, and onVideoTypeChosen() stores
    // the matching value after a change of type.
    fourCc.choices = {{QStringLiteral("XVID"), FourccIndex::Xvid}};
    fourCc.selected = 0;
}

void AdvancedSettingsModel::fillCodingTypes()
{
    ComboRowState& codingType = comboState(R::CodingType);
    if (isMpeg4()) {
        codingType.choices = {{m_words.singlePass, 0}};
        // The list has one item, at position 0, so a recorded mode other than 0 leaves nothing
        // selected.
        codingType.selected = ItemAt(codingType.choices, m_record.xvidMode);
        return;
    }
    codingType.choices = {{m_words.frame, CodingType::Frame}, {m_words.field, CodingType::Field}};
    codingType.selected = m_record.codingType == CodingType::Frame ? 0 : 1;
}

// With the short list, a selected value of AC-3 would match nothing, so the callers set the
// record's encoder to MPEG audio before they ask for it.
void AdvancedSettingsModel::fillAudioEncoders(bool mpegAudioOnly, std::int32_t selectedValue)
{
    ComboRowState& encoder = comboState(R::AudioEncoder);
    if (mpegAudioOnly)
        encoder.choices = {{QStringLiteral("MP3"), AudioEncoder::MpegAudio}};
    else
        encoder.choices
            = {{QStringLiteral("AC-3"), AudioEncoder::Ac3}, {QStringLiteral("MP3"), AudioEncoder::MpegAudio}};
    encoder.selected = IndexOfData(encoder.choices, selectedValue);
}

// Replaces what the user typed in these five rows, and keeps record and edit text in step. For an
// NTSC DVD the rows become 720, 480, 6000, 4000 and 5600. An unknown type changes nothing.
void AdvancedSettingsModel::loadTypeDefaults()
{
    const std::optional<TypeDefaults> defaults = DefaultsOf(m_record.videoType);
    if (!defaults)
        return;
    m_record.width = defaults->width;
    m_record.height = isPal() ? defaults->palHeight : defaults->ntscHeight;
    m_record.bitrate = defaults->bitrate;
    m_record.averageBitrate = defaults->averageBitrate;
    m_record.maxBitrate = defaults->maxBitrate;
    setEditValue(R::Width, m_record.width);
    setEditValue(R::Height, m_record.height);
    setEditValue(R::Bitrate, m_record.bitrate / kBitsPerKilobit);
    setEditValue(R::AverageBitrate, m_record.averageBitrate / kBitsPerKilobit);
    setEditValue(R::MaxBitrate, m_record.maxBitrate / kBitsPerKilobit);
}

// The new type is already in the record when this runs. Defaults and encoder are stored before the
// lists are rebuilt from them, and the row states come last because they depend on the results.
void AdvancedSettingsModel::onVideoTypeChosen()
{
    comboState(R::FrameRate) = {};
    if (DefaultsOf(m_record.videoType)) {
        loadTypeDefaults();
        const bool mpegAudioOnly = m_record.videoType <= VideoType::VcdFile;
        if (mpegAudioOnly)
            m_record.audioEncoder = AudioEncoder::MpegAudio;
        fillAudioEncoders(mpegAudioOnly, m_record.audioEncoder);
        fillFrameRates();
    }
    fillProfiles();
    fillCodingTypes();
    fillFourCc();
    fillAspectRatios();
    // Must follow fillFourCc(). That call has already given a DivX target one of its own codes;
    // every other type is reset to XVID, the one item its list shows.
    if (m_record.videoType != VideoType::DivxAvi)
        m_record.fourccIndex = FourccIndex::Xvid;
    updateRowStates();
}

// A change of TV system resets bitrates as well as sizes, because both come from the same
// defaults: a DVD going from PAL to NTSC drops from 576 to 480 lines and loses its typed bitrates,
// except the minimum. Lists that do not depend on the TV system are left alone.
void AdvancedSettingsModel::onTvSystemChosen()
{
    comboState(R::FrameRate) = {};
    if (DefaultsOf(m_record.videoType)) {
        loadTypeDefaults();
        fillFrameRates();
        // MPEG files, VCD and SVCD take MPEG audio; DVD, Xvid and DivX keep their encoder.
        const bool mpegAudioOnly = m_record.videoType <= VideoType::VcdFile;
        if (m_record.videoType <= VideoType::SvcdFile)
            m_record.audioEncoder = AudioEncoder::MpegAudio;
        fillAudioEncoders(mpegAudioOnly, m_record.audioEncoder);
    }
    updateRowStates();
}

void AdvancedSettingsModel::choose(int row, int item)
{
    if (row < 0 || row >= R::Count)
        return;
    ComboRowState& state = comboState(row);
    // An item outside the list, including any item of an empty list, is ignored before anything is
    // changed.
    if (item < 0 || static_cast<std::size_t>(item) >= state.choices.size())
        return;
    state.selected = item;
    const std::int32_t value = state.choices[static_cast<std::size_t>(item)].data;
    switch (row) {
    case R::VideoType:
        m_record.videoType = value;
        onVideoTypeChosen();
        // Returns here, and for the TV system below, because the handler has already updated the
        // row states.
        return;
    case R::TvSystem:
        m_record.tvSystem = value;
        onTvSystemChosen();
        return;
    case R::FrameRate:
        m_record.frameRateCode = value;
        break;
    case R::AspectRatio:
        m_record.aspect = value;
        break;
    case R::ResizeMode:
        m_record.resizeMode = static_cast<std::int16_t>(value);
        break;
    case R::RateControl:
        m_record.rateControl = value;
        break;
    case R::Profile:
        (isMpeg4() ? m_record.mpeg4Profile : m_record.mpegProfile) = value;
        break;
    case R::Level:
        m_record.mpegLevel = value;
        break;
    case R::DisplayScan:
        m_record.displayScan = value;
        break;
    case R::FourCC:
        m_record.fourccIndex = value;
        break;
    case R::CodingType:
        if (isMpeg4())
            m_record.xvidMode = value;
        else
            m_record.codingType = static_cast<std::int16_t>(value);
        break;
    case R::CodingThreads:
        m_record.codingThreads = value;
        break;
    case R::IFrameDistance:
        m_record.iFrameDistance = value;
        break;
    case R::PFrameDistance:
        m_record.pFrameDistance = value;
        break;
    case R::AudioEncoder:
        m_record.audioEncoder = value;
        break;
    case R::AudioBitrate:
        m_record.audioBitrate = value;
        break;
    case R::AudioChannels:
        m_record.audioChannels = value;
        break;
    default:
        break;
    }
    updateRowStates();
}

void AdvancedSettingsModel::setTicked(int row, bool ticked)
{
    if (row < 0 || row >= R::Count)
        return;
    // The tick is kept apart from the record copy; accepted() writes the ones that have a field
    // there.
    m_ticked[Index(row)] = ticked;
    if (row == R::DisableResize)
        for (const int sized : {R::Width, R::Height, R::AspectRatio, R::ResizeMode})
            m_disabled[Index(sized)] = ticked;
}

// Starts with every row enabled, and each rule only adds disabled rows, so a row named by several
// rules is no special case and nothing lingers from an earlier type. Disabling does not clear a
// row: its value stays and accepted() still reads it.
void AdvancedSettingsModel::updateRowStates()
{
    m_disabled.fill(false);
    const auto disable = [this](std::initializer_list<int> rows) {
        for (const int row : rows)
            m_disabled[Index(row)] = true;
    };
    switch (m_record.videoType) {
    case VideoType::Mpeg1File:
        disable({R::Profile, R::Level, R::DisplayScan, R::FourCC, R::CodingType});
        break;
    case VideoType::VcdFile:
        disable({R::DisableResize, R::Profile, R::Level, R::DisplayScan, R::FourCC, R::CodingType});
        break;
    case VideoType::Mpeg2File:
        disable({R::FourCC});
        break;
    case VideoType::SvcdFile:
    case VideoType::DvdVideo:
        disable({R::DisableResize, R::Profile, R::Level, R::FourCC, R::CodingType});
        break;
    case VideoType::XvidAvi:
    case VideoType::DivxAvi:
        disable({R::RateControl, R::AverageBitrate, R::MinBitrate, R::MaxBitrate, R::Level, R::DisplayScan,
                 R::IFrameDistance, R::PFrameDistance});
        break;
    default:
        break;
    }
    if (m_ticked[R::DisableResize])
        disable({R::Width, R::Height, R::AspectRatio, R::ResizeMode});
    if (m_record.videoType == VideoType::VcdFile || m_record.videoType == VideoType::SvcdFile
        || m_record.videoType == VideoType::DvdVideo)
        disable({R::Width, R::Height});
    // Only one way of giving the bitrate is open at a time: average, minimum and maximum for
    // variable control, the single bitrate for constant. Values other than variable are stored as
    // constant here too.
    if (m_record.rateControl == RateControl::Variable) {
        disable({R::Bitrate});
    } else {
        disable({R::AverageBitrate, R::MinBitrate, R::MaxBitrate});
        m_record.rateControl = RateControl::Constant;
    }
    if (m_record.audioEncoder == AudioEncoder::MpegAudio)
        disable({R::AudioBitrate, R::AudioChannels, R::SimulateSurround});
    // Together with the rule above, surround can be ticked only with an encoder other than MPEG
    // audio and exactly 6 channels.
    if (m_record.audioChannels != 6)
        disable({R::SimulateSurround});
}

// Works on a copy, so it can be called repeatedly without changing the model. Values picked from
// lists are already in the record; only the edit texts and two ticks are added here.
EncodingRecord AdvancedSettingsModel::accepted() const
{
    EncodingRecord record = m_record;
    record.disableResize = m_ticked[R::DisableResize] ? 1 : 0;
    // The fallbacks are fixed and ignore video type and TV system: an emptied height gives 480
    // even for PAL. Bitrate fallbacks are in kbit/s before scaling, so an empty bitrate becomes
    // 600000 bit/s.
    record.width = EditValue(editText(R::Width), 720, 1);
    record.height = EditValue(editText(R::Height), 480, 1);
    record.bitrate = EditValue(editText(R::Bitrate), 600, kBitsPerKilobit);
    record.averageBitrate = EditValue(editText(R::AverageBitrate), 6000, kBitsPerKilobit);
    // With a default of 0, both an empty row and a typed 0 give a minimum of 0.
    record.minBitrate = EditValue(editText(R::MinBitrate), 0, kBitsPerKilobit);
    record.maxBitrate = EditValue(editText(R::MaxBitrate), 6000, kBitsPerKilobit);
    record.simulateSurround = m_ticked[R::SimulateSurround] ? 1 : 0;
    return record;
}
