#pragma once

#include <cstdint>

// What the DVD builder tells its caller while it builds, and asks it.
class DvdBuildCallback {
public:
    virtual ~DvdBuildCallback() = default;
    // The build's progress in percent; it only rises, and reaches 100 only on success.
    virtual void OnProgress(std::int32_t percent) = 0;
    // Asked often while the build runs; false stops it.
    virtual bool OnContinue() = 0;
};
