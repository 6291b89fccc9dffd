#pragma once

#include <cstdint>
#include <string>

// How the burner reports to its owner while an engine operation runs; called on the
// thread that runs the operation.
class BurnerCallback {
public:
    virtual void OnStatusText(const std::string& text) = 0;
    virtual void OnProgress(int64_t done, int64_t total) = 0;
    virtual void OnFileStatus(int32_t fileIndex, const std::string& fileName, int32_t percent) = 0;
    virtual void OnFormatProgress(double percent) = 0;
    virtual void OnEraseProgress(double percent) = 0;
    // False asks the engine to stop writing.
    virtual bool ContinueWrite() = 0;

protected:
    ~BurnerCallback() = default;
};
