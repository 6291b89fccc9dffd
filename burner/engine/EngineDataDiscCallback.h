#pragma once

#include <cstdint>
#include <string>

// What a data disc reports while it builds and writes; called on the writing thread.
class EngineDataDiscCallback {
public:
    // Position and end of the write, in the data disc's own units.
    virtual void OnProgress(int64_t done, int64_t total) = 0;
    // One of the EngineStatus codes.
    virtual void OnStatus(int32_t status) = 0;
    virtual void OnFileStatus(int32_t fileIndex, const std::string& fileName, int32_t percent) = 0;
    // False stops the write; it then fails with EngineDataDiscError::Cancelled.
    virtual bool OnContinueWrite() = 0;

protected:
    ~EngineDataDiscCallback() = default;
};
