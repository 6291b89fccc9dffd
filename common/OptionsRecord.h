#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

// The program options and skin settings, stored whole as a raw little-endian memory
// image in "qvoptions.mps" of the program folder. The main program owns the record; the
// settings library edits its two parts in place. Paths are UTF-16LE, ended by a zero unit.

inline constexpr const char* OptionsFileName = "qvoptions.mps";
inline constexpr std::size_t PathFieldUnits = 260;

struct GeneralOptions {
    char16_t tempFolder[PathFieldUnits]; // ends in '/'
    std::uint8_t convertStdMpeg;
    std::uint8_t showTips;
    std::uint8_t shutdownWhenFinished;
    std::uint8_t autoCheckVersion; // only stored
    std::uint8_t ejectAfterBurn;
    std::uint8_t reserved525[3];
    std::int32_t tipYear;
    std::int32_t tipMonth;
    std::int32_t tipDay;
    std::int32_t tipIndex;
    std::int32_t shutdownNow;
    std::int32_t listView;
    std::int32_t sortOrder;
    std::int32_t sortKey;
    std::uint8_t reserved560[1042];
    char16_t lastOutputFolder[PathFieldUnits];
    std::uint8_t reserved2122[18];
    std::int32_t workerCount; // conversion workers at once, 1 to 5
};

// The codes of the source list's view and sort, as the options keep them.
namespace ListView {
inline constexpr std::int32_t Detail = 0;
inline constexpr std::int32_t Brief = 1;
} // namespace ListView
namespace SortKey {
inline constexpr std::int32_t FileType = 0;
inline constexpr std::int32_t FileName = 1;
} // namespace SortKey
namespace SortOrder {
inline constexpr std::int32_t Ascending = 0;
inline constexpr std::int32_t Descending = 1;
inline constexpr std::int32_t None = 2;
} // namespace SortOrder

inline constexpr std::int32_t kMostConversionWorkers = 5;

// Colours are COLORREF values, 0x00BBGGRR.
struct SkinSettings {
    char16_t skinLibraryPath[PathFieldUnits];
    char16_t skinXmlPath[PathFieldUnits]; // relative to the program folder, under "skin/"
    std::uint32_t backgroundColor;
    std::uint32_t edgeColor;
    std::uint32_t textColor;
};

struct OptionsRecord {
    GeneralOptions generalOptions;
    SkinSettings skinSettings;
};

static_assert(std::is_trivially_copyable_v<OptionsRecord> && std::is_standard_layout_v<OptionsRecord>);

static_assert(offsetof(GeneralOptions, tempFolder) == 0);
static_assert(offsetof(GeneralOptions, convertStdMpeg) == 520);
static_assert(offsetof(GeneralOptions, showTips) == 521);
static_assert(offsetof(GeneralOptions, shutdownWhenFinished) == 522);
static_assert(offsetof(GeneralOptions, autoCheckVersion) == 523);
static_assert(offsetof(GeneralOptions, ejectAfterBurn) == 524);
static_assert(offsetof(GeneralOptions, reserved525) == 525);
static_assert(offsetof(GeneralOptions, tipYear) == 528);
static_assert(offsetof(GeneralOptions, tipMonth) == 532);
static_assert(offsetof(GeneralOptions, tipDay) == 536);
static_assert(offsetof(GeneralOptions, tipIndex) == 540);
static_assert(offsetof(GeneralOptions, shutdownNow) == 544);
static_assert(offsetof(GeneralOptions, listView) == 548);
static_assert(offsetof(GeneralOptions, sortOrder) == 552);
static_assert(offsetof(GeneralOptions, sortKey) == 556);
static_assert(offsetof(GeneralOptions, reserved560) == 560);
static_assert(offsetof(GeneralOptions, lastOutputFolder) == 1602);
static_assert(offsetof(GeneralOptions, reserved2122) == 2122);
static_assert(offsetof(GeneralOptions, workerCount) == 2140);
static_assert(sizeof(GeneralOptions) == 2144, "layout of qvoptions.mps");

static_assert(offsetof(SkinSettings, skinLibraryPath) == 0);
static_assert(offsetof(SkinSettings, skinXmlPath) == 520);
static_assert(offsetof(SkinSettings, backgroundColor) == 1040);
static_assert(offsetof(SkinSettings, edgeColor) == 1044);
static_assert(offsetof(SkinSettings, textColor) == 1048);
static_assert(sizeof(SkinSettings) == 1052, "layout of qvoptions.mps");

static_assert(offsetof(OptionsRecord, generalOptions) == 0);
static_assert(offsetof(OptionsRecord, skinSettings) == 2144);
static_assert(sizeof(OptionsRecord) == 3196, "layout of qvoptions.mps");

// The stock skin colours, used until a skin supplies its own.
inline constexpr std::uint32_t StockSkinBackgroundColor = 0xD7D7D7;
inline constexpr std::uint32_t StockSkinEdgeColor = 0x7A7A7A;
inline constexpr std::uint32_t StockSkinTextColor = 0x0B0B0B;

// The options of a first start, when "qvoptions.mps" does not exist yet: four workers,
// the folders "temp/" and "output/" of the program folder and the stock skin colours.
// The skin paths stay empty until a skin is chosen. programFolder ends in '/'; a folder
// that does not fit a record field, or is not valid UTF-8, leaves that field empty.
OptionsRecord DefaultOptionsRecord(const std::string& programFolder);
