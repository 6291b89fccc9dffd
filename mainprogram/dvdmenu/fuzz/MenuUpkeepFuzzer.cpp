/*
 * Feeds each fuzzer input to the upkeep exercise in one work folder shared by the whole process,
 * and traps when the exercise returns false.
 */
#include "mainprogram/dvdmenu/fuzz/MenuUpkeepExercises.h"
#include "menuproject/fuzz/FuzzWorkFolder.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const FuzzWorkFolder work("qv-upkeep-fuzz");
    if (!ExerciseMenuProjectUpkeep(std::string_view(reinterpret_cast<const char*>(data), size), work.folder()))
        __builtin_trap();
    return 0;
}
