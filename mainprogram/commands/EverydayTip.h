#pragma once

#include <QString>

#include <string>

struct GeneralOptions;

// A calendar day in local time.
struct CalendarDay {
    int year = 0;
    int month = 0;
    int day = 0;
};

inline constexpr int kEverydayTipCount = 62;

struct EverydayTip {
    QString text; // empty: no tip to show
    QString missingFileMessage; // set when the tips file does not exist
};

// The tip of the day from the tips file (one tip a line, 8-bit text): the options' tip
// index moves on once per calendar day on which a tip is fetched, and wraps from 62 to 1.
// Nothing, and no change, while the options show no tips.
EverydayTip LoadEverydayTip(GeneralOptions& options, const std::string& tipsPath, const CalendarDay& today);
