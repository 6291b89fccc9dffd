#pragma once

#include "workers/authoring/BuildStatus.h"

#include <cstdint>
#include <string>
#include <string_view>

// What dvdauthor's standard error has told so far. Each domain (title set or video
// manager) is read ("STAT: VOBU 16 at 7MB, 2 PGCs") and then fixed ("STAT: fixing VOBU
// at 7MB (17/55, 29%)", "STAT: fixed 55 VOBUs"), so the work is twice its size.
struct DvdauthorOutput {
    std::int64_t finishedMegabytes = 0; // read and fixed, of the domains done
    std::int64_t readMegabytes = 0; // of the domain in work
    std::int64_t fixedMegabytes = 0; // of the domain in work
    std::string firstError; // text after the first "ERR:"

    std::int64_t doneMegabytes() const { return finishedMegabytes + readMegabytes + fixedMegabytes; }
};

DvdauthorOutput ParseDvdauthorLine(DvdauthorOutput output, std::string_view line);

// Share of the work done, 0 to 1, for inputs of inputBytes in all.
double DvdauthorDoneShare(const DvdauthorOutput& output, std::int64_t inputBytes);

// How a build that dvdauthor failed with this error ends; systemError gets the error
// number dvdauthor names, else 0.
BuildStatus DvdauthorFailureStatus(std::string_view error, int& systemError);

// The error in the user's words.
std::string DescribeDvdauthorError(std::string_view error);
