/*
 * Stretches test time limits by a factor from the environment, read once per process and used by
 * both functions.
 */
#include "tests/support/HangLimit.h"

#include <cstdlib>
#include <string>

namespace {

double HangFactor()
{
    static const double factor = [] {
        const char* text = std::getenv("QV_TEST_HANG_FACTOR");
        char* end = nullptr;
        const double value = text ? std::strtod(text, &end) : 1.0;
        // A number with trailing text still counts: "2x" gives 2, while "0.5" and "abc" give 1.
        return text && end != text && value >= 1.0 && value <= 1000.0 ? value : 1.0;
    }();
    return factor;
}

} // namespace

std::chrono::milliseconds HangLimit(std::chrono::milliseconds base)
{
    return std::chrono::milliseconds(static_cast<long long>(static_cast<double>(base.count()) * HangFactor()));
}

int HangLimitMs(int baseMs)
{
    return static_cast<int>(HangLimit(std::chrono::milliseconds(baseMs)).count());
}
