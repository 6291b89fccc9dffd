/*
 * Joins the parts with dots: "clip" in process 41 gives "clip.41.0", then "clip.41.1".
 */
#include "tests/support/UniqueBlockName.h"

#include <unistd.h>

#include <atomic>

std::string UniqueBlockName(std::string_view purpose)
{
    static std::atomic<int> counter{0};
    return std::string(purpose) + "." + std::to_string(getpid()) + "." + std::to_string(counter++);
}
