#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What spumux's standard error has told so far: with -P it counts the bytes it has
// written ("INFO: 7356416 bytes of data written"), which follow the bytes it read.
struct SpumuxOutput {
    std::int64_t writtenBytes = 0;
    std::string firstError; // text after the first "ERR:"
};

SpumuxOutput ParseSpumuxLine(SpumuxOutput output, std::string_view line);
