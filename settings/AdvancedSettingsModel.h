#pragma once

#include "common/EncodingRecord.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// The rows of the advanced settings, in order.
namespace AdvancedRow {
enum : int {
    VideoType,
    TvSystem,
    ForceSourceResize, // the ffdshow "isResize" value, not in the record
    FlipSourceVideo, // the ffdshow "flip" value, not in the record
    DisableResize,
    Width,
    Height,
    FrameRate,
    AspectRatio,
    ResizeMode,
    RateControl,
    Bitrate,
    AverageBitrate,
    MinBitrate,
    MaxBitrate,
    Profile,
    Level,
    DisplayScan,
    FourCC,
    CodingType,
    CodingThreads,
    IFrameDistance,
    PFrameDistance,
    AudioEncoder,
    AudioBitrate,
    AudioChannels,
    SimulateSurround,
    Count,
};
}

// The language file's words that the advanced settings' choices show.
struct AdvancedWords {
    QString keepRatio = QStringLiteral("Keep ratio");
    QString stretch = QStringLiteral("Stretch");
    QString constantBitrate = QStringLiteral("Constant bitrate");
    QString variableBitrate = QStringLiteral("Variable bitrate");
    QString automatic = QStringLiteral("Automatic");
    QString unchanged = QStringLiteral("Unchanged");
    QString mono = QStringLiteral("Mono");
    QString stereo = QStringLiteral("Stereo");
    QString channels = QStringLiteral("channels");
    QString progressive = QStringLiteral("Progressive");
    QString interlaced = QStringLiteral("Interlaced");
    QString mobile = QStringLiteral("Mobile");
    QString portable = QStringLiteral("Portable");
    QString home = QStringLiteral("Home");
    QString highDefinition = QStringLiteral("High definition");
    QString unrestricted = QStringLiteral("Unrestricted");
    QString frame = QStringLiteral("Frame");
    QString field = QStringLiteral("Field");
    QString singlePass = QStringLiteral("Single pass");
};

// One choice of a combo row: the text shown and the value it stores.
struct ComboChoice {
    QString text;
    std::int32_t data = 0;

    bool operator==(const ComboChoice&) const = default;
};

struct ComboRowState {
    std::vector<ComboChoice> choices;
    int selected = -1; // none
};

// The advanced conversion settings without a window: a copy of the caller's encoding
// record shown as 27 rows (the choices of every combo row and the chosen one, the edit
// texts, the check cells, which rows are disabled), the changes a choice brings (a video
// type or TV system loads its defaults), and the record that OK gives. Values the rows
// cannot show are repaired in the copy as the rows are filled.
class AdvancedSettingsModel {
public:
    // forceSourceResize and flipSourceVideo: the ffdshow values the check rows start from.
    AdvancedSettingsModel(const EncodingRecord& record, const AdvancedWords& words, bool forceSourceResize,
                          bool flipSourceVideo);

    // The copy as it stands, with the choices stored and the repairs made.
    const EncodingRecord& record() const { return m_record; }

    // Empty for rows that are no combo row.
    const ComboRowState& combo(int row) const { return m_combos[Index(row)]; }
    // The person chose an item of a combo row (-1: none, which changes nothing): the value
    // is stored and what depends on it follows.
    void choose(int row, int item);

    // The texts of the edit rows (width, height, bitrates in kbit/s), as typed or loaded.
    const QString& editText(int row) const { return m_editTexts[Index(row)]; }
    void setEditText(int row, const QString& text) { m_editTexts[Index(row)] = text; }

    bool ticked(int row) const { return m_ticked[Index(row)]; }
    // Ticking "disable resize" disables the size, aspect and resize-mode rows at once.
    void setTicked(int row, bool ticked);

    bool disabled(int row) const { return m_disabled[Index(row)]; }

    // The record OK writes: the copy with the check rows and the edit texts read in. An
    // edit text that is no positive number, or does not fit the field, gives the row's
    // default.
    EncodingRecord accepted() const;

private:
    static std::size_t Index(int row) { return static_cast<std::size_t>(row); }
    ComboRowState& comboState(int row) { return m_combos[Index(row)]; }

    void fillChoices();
    void fillFrameRates();
    void fillAspectRatios();
    void fillProfiles();
    void fillFourCc();
    void fillCodingTypes();
    void fillAudioEncoders(bool mpegAudioOnly, std::int32_t selectedValue);
    void loadTypeDefaults();
    void onVideoTypeChosen();
    void onTvSystemChosen();
    void updateRowStates();
    void setEditValue(int row, std::int32_t value) { m_editTexts[Index(row)] = QString::number(value); }
    bool isPal() const { return m_record.tvSystem == TvSystem::Pal; }
    bool isMpeg4() const;

    EncodingRecord m_record;
    AdvancedWords m_words;
    std::array<ComboRowState, AdvancedRow::Count> m_combos;
    std::array<QString, AdvancedRow::Count> m_editTexts;
    std::array<bool, AdvancedRow::Count> m_ticked{};
    std::array<bool, AdvancedRow::Count> m_disabled{};
};
