#pragma once

#include "burner/Burner.h"
#include "burner/BurnerCallback.h"
#include "burner/BurnerDeviceInfo.h"
#include "burner/BurnerException.h"
#include "burner/BurnerJob.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

class BurnerJobOwner;

// The values the runner keeps of the running job.
struct BurnerJobProgress {
    std::string statusText;
    int32_t percent = 0;
    int32_t cacheFill = 0; // filled part of the drive's write cache, percent
    int32_t writeSpeed = 0;
};

// Owns one Burner and runs each long engine operation (image, erase, disc write) on a
// thread of its own, while the owner's thread waits in steps of 50 ms and keeps its
// events flowing. Each job takes an ok flag that the caller set to 1: a failing job sets
// it to 0 and has shown its message when it returns. Jobs run one at a time.
class BurnerJobRunner : public BurnerCallback {
public:
    BurnerJobRunner(BurnerJobOwner& owner, BurnerEngineFactories factories);
    virtual ~BurnerJobRunner();
    BurnerJobRunner(const BurnerJobRunner&) = delete;
    BurnerJobRunner& operator=(const BurnerJobRunner&) = delete;

    // Opens the engine, lists the devices and keeps the engine indices of the writers in
    // list order; returns the writers. Throws BurnerException, NoWriters when none writes.
    std::vector<BurnerDeviceInfo> ListWriters();
    const std::vector<uint32_t>& writerIndices() const { return m_writerIndices; }

    void RunImageJob(const BurnerJob& job, const std::string& imagePath, int32_t& ok);
    // Erases the medium of the job's writer when it is not blank.
    void RunEraseStep(const BurnerJob& job, int32_t& ok);
    // A write-once medium must be blank, and every medium must have a free block. The
    // writer stays selected for the burn.
    void CheckWritableMedia(const BurnerJob& job, int32_t& ok);
    void RunBurnJob(const BurnerJob& job, int32_t& ok);

    // The engine stops at its next continue question; erasing and formatting run to their end.
    void requestCancel() { m_cancelRequested = true; }
    BurnerJobProgress progress() const;
    // The failure of the last job that failed.
    const BurnerException& lastError() const { return m_lastError; }

    void OnStatusText(const std::string& text) override;
    void OnProgress(int64_t done, int64_t total) override;
    void OnFileStatus(int32_t fileIndex, const std::string& fileName, int32_t percent) override;
    void OnFormatProgress(double percent) override;
    void OnEraseProgress(double percent) override;
    bool ContinueWrite() override;

private:
    enum class PercentCopy { FromProgress, None };

    // Runs operation on a job thread and waits for it; a BurnerException that ends the
    // thread becomes lastError, a failed ok and one message.
    void runOnJobThread(std::function<void()> operation, PercentCopy percentCopy, int32_t& ok);
    void copyPercentIfChanged();
    void fail(const BurnerException& failure, int32_t& ok);
    int32_t writerIndex(const BurnerJob& job) const;

    BurnerException m_lastError;
    Burner m_burner;
    BurnerJobOwner& m_owner;
    std::vector<uint32_t> m_writerIndices;
    std::atomic<bool> m_cancelRequested = false;

    // Guards the four progress values; m_changed tells the owner's thread they moved.
    mutable std::mutex m_lock;
    std::string m_statusText;
    int32_t m_percent = 0;
    int32_t m_cacheFill = 0;
    int32_t m_writeSpeed = 0;
    std::atomic<bool> m_changed = false;
};
