/*
 * Carries each image, erase or disc write from the owner's thread to a job thread and brings
 * progress and failure back. The job thread stores progress under m_lock and raises m_changed; the
 * waiting owner's thread picks that up between its events and publishes the percent. Erase and
 * format progress skips this path and is published directly. ListWriters must run before the steps
 * that use a drive, since a job names its writer by position in that list.
 */
#include "burner/BurnerJobRunner.h"

#include "burner/BurnerJobOwner.h"
#include "burner/MediaProfile.h"
#include "burner/engine/EngineCodes.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

namespace {

constexpr std::chrono::milliseconds kWaitStep{50};

// A quotient that is infinite or undefined (a total of 0) counts as 0; one beyond the
// range of an int32 is held at its edge, since converting it would be undefined.
int32_t TruncatedPercent(double part, double whole)
{
    // Cuts towards zero, so 2 of 3 gives 66 and 100 appears only when the whole is reached.
    const double percent = std::trunc(part * 100.0 / whole);
    if (!std::isfinite(percent))
        return 0;
    if (percent >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (percent <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(percent);
}

} // namespace

BurnerJobRunner::BurnerJobRunner(BurnerJobOwner& owner, BurnerEngineFactories factories)
    : m_burner(std::move(factories))
    , m_owner(owner)
{
    m_burner.SetCallback(this);
}

BurnerJobRunner::~BurnerJobRunner() = default;

std::vector<BurnerDeviceInfo> BurnerJobRunner::ListWriters()
{
    // Emptied before anything can throw, so after a failed listing writerIndex reports that there
    // are no writers instead of using old indices.
    m_writerIndices.clear();
    m_burner.Open();
    std::vector<BurnerDeviceInfo> writers;
    for (const BurnerDeviceInfo& device : m_burner.EnumerateDevices()) {
        if (device.isWriter) {
            writers.push_back(device);
            // With a reader at engine index 0 and writers at 1 and 3 this holds 1, 3, so a job's
            // deviceIndex of 1 means engine index 3.
            m_writerIndices.push_back(static_cast<uint32_t>(device.index));
        }
    }
    if (writers.empty())
        throw BurnerException(BurnerException::NoWriters, "No CD/DVD/BD writers are available.");
    return writers;
}

BurnerJobProgress BurnerJobRunner::progress() const
{
    const std::lock_guard lock(m_lock);
    return {m_statusText, m_percent, m_cacheFill, m_writeSpeed};
}

void BurnerJobRunner::RunImageJob(const BurnerJob& job, const std::string& imagePath, int32_t& ok)
{
    ImageSettings settings;
    settings.imagePath = imagePath;
    settings.sourceFolder = job.sourceFolder;
    settings.volumeLabel = job.volumeLabel;
    settings.imageType = EngineImageType::Joliet;
    settings.dvdVideo = job.dvdVideo;
    // No drive is selected and nothing is caught here: what CreateImage throws as a
    // BurnerException is handled on the job thread and comes back through ok.
    runOnJobThread([this, settings] { m_burner.CreateImage(settings); }, PercentCopy::FromProgress, ok);
}

void BurnerJobRunner::RunEraseStep(const BurnerJob& job, int32_t& ok)
{
    // Catches only what selecting and querying throw on this thread. A failed erase has already
    // been shown by runOnJobThread, so it gets no second message.
    try {
        m_burner.SelectDevice(writerIndex(job), true);
        if (!m_burner.IsMediaBlank()) {
            EraseSettings settings;
            settings.quick = true;
            settings.force = true;
            // No percent is copied because OnEraseProgress publishes it itself; copying m_percent
            // too would mix in the value of an earlier job.
            runOnJobThread([this, settings] { m_burner.Erase(settings); }, PercentCopy::None, ok);
        }
        m_burner.ReleaseDevice();
    } catch (const BurnerException& failure) {
        m_burner.ReleaseDevice();
        fail(failure, ok);
    }
}

void BurnerJobRunner::CheckWritableMedia(const BurnerJob& job, int32_t& ok)
{
    try {
        m_burner.SelectDevice(writerIndex(job), true);
        // Only write-once media are refused for having content; a rewritable disc goes on to the
        // free block test.
        if (MediaProfile::IsWriteOnce(m_burner.GetMediaProfile()) && !m_burner.IsMediaBlank()) {
            m_owner.ShowMessage("Please insert the writeable disc.");
            ok = 0;
            return;
        }
        if (m_burner.GetFreeBlocks() == 0)
            ok = 0;
    } catch (const BurnerException& failure) {
        fail(failure, ok);
    }
}

void BurnerJobRunner::RunBurnJob(const BurnerJob& job, int32_t& ok)
{
    try {
        // If CheckWritableMedia left the drive selected, this keeps it; otherwise it opens it. The
        // job's position is checked in both cases.
        m_burner.SelectDevice(writerIndex(job), true);
        BurnSettings settings;
        settings.sourceFolder = job.sourceFolder;
        settings.volumeLabel = job.volumeLabel;
        settings.imageType = EngineImageType::JolietAndUdf;
        settings.dvdVideo = job.dvdVideo;
        settings.writeMethod = EngineWriteMethod::Automatic;
        // Asked here, before the job thread starts, so a failing query ends in the catch below and
        // nothing is written.
        settings.writeSpeed = m_burner.GetMaxWriteSpeed();
        settings.loadLastTrack = false;
        settings.simulate = false;
        settings.closeDisc = true;
        settings.eject = job.eject;
        runOnJobThread([this, settings] { m_burner.Burn(settings); }, PercentCopy::FromProgress, ok);
        m_burner.ReleaseDevice();
    } catch (const BurnerException& failure) {
        m_burner.ReleaseDevice();
        fail(failure, ok);
    }
}

// The thread gets its own copy of the operation and its settings before std::async
// returns, so nothing it uses lives on this thread's stack. The wait always lasts until
// the thread has returned, cancelled or not: erasing and formatting cannot be stopped.
void BurnerJobRunner::runOnJobThread(std::function<void()> operation, PercentCopy percentCopy, int32_t& ok)
{
    // Clears what the previous job may have left, so its last percent isn't published as this
    // one's.
    m_changed = false;
    std::future<bool> jobThread;
    try {
        // The async policy is needed: a deferred task would never become ready, and the loop below
        // would not end.
        jobThread = std::async(std::launch::async, [this, operation = std::move(operation)] {
            try {
                operation();
                return true;
            } catch (const BurnerException& failure) {
                // Written without a lock; this thread reads it only after get(), which orders the
                // two.
                m_lastError = failure;
                return false;
            }
        });
    } catch (const std::system_error& error) {
        fail(BurnerException(0, FormatSystemErrorText(error.code().value())), ok);
        return;
    }

    while (jobThread.wait_for(kWaitStep) != std::future_status::ready) {
        m_owner.DispatchWaitingMessages();
        if (percentCopy == PercentCopy::FromProgress)
            copyPercentIfChanged();
    }
    // Progress reported after the loop's last copy, often the final 100, would otherwise be lost.
    if (percentCopy == PercentCopy::FromProgress)
        copyPercentIfChanged();
    if (!jobThread.get()) {
        ok = 0;
        m_owner.ShowMessage(m_lastError.message());
    }
}

void BurnerJobRunner::copyPercentIfChanged()
{
    // Reads and clears in one step, before the percent is read: a report that arrives afterwards
    // raises the flag again and is caught on the next pass.
    if (!m_changed.exchange(false))
        return;
    const std::lock_guard lock(m_lock);
    // Called with m_lock held, so the owner must not call progress() from PublishPercent; it would
    // wait for itself.
    m_owner.PublishPercent(m_percent);
}

void BurnerJobRunner::fail(const BurnerException& failure, int32_t& ok)
{
    m_lastError = failure;
    ok = 0;
    m_owner.ShowMessage(failure.message());
}

int32_t BurnerJobRunner::writerIndex(const BurnerJob& job) const
{
    if (m_writerIndices.empty())
        throw BurnerException(BurnerException::NoWriters, "No CD/DVD/BD writers are available.");
    // The sign is tested first because -1 converted to size_t would be a huge number.
    if (job.deviceIndex < 0 || static_cast<size_t>(job.deviceIndex) >= m_writerIndices.size())
        throw BurnerException(BurnerException::InvalidDeviceIndex, "Invalid device index.");
    return static_cast<int32_t>(m_writerIndices[static_cast<size_t>(job.deviceIndex)]);
}

void BurnerJobRunner::OnStatusText(const std::string& text)
{
    {
        const std::lock_guard lock(m_lock);
        m_statusText = text;
    }
    // Raised after the text is stored, so whoever sees the flag finds the new value.
    m_changed = true;
}

// During an image no device is selected: the first query throws and only the percent moves.
void BurnerJobRunner::OnProgress(int64_t done, int64_t total)
{
    {
        const std::lock_guard lock(m_lock);
        m_percent = TruncatedPercent(static_cast<double>(done), static_cast<double>(total));
        try {
            // Read before m_cacheFill is touched, so without a drive the old fill and speed stay.
            // 1 MiB used of 4 gives 25, and a cache size of 0 gives 0.
            const uint32_t cacheUsed = m_burner.GetCacheUsed();
            m_cacheFill = TruncatedPercent(cacheUsed, m_burner.GetCacheSize());
            m_writeSpeed = m_burner.GetWriteSpeed();
        } catch (const BurnerException&) {
        }
    }
    m_changed = true;
}

void BurnerJobRunner::OnFileStatus(int32_t, const std::string&, int32_t)
{
}

void BurnerJobRunner::OnFormatProgress(double percent)
{
    // The value is already a percentage, so a whole of 100 only cuts and bounds it: 42.7 becomes
    // 42. progress() doesn't show it.
    m_owner.PublishPercent(TruncatedPercent(percent, 100.0));
}

void BurnerJobRunner::OnEraseProgress(double percent)
{
    m_owner.PublishPercent(TruncatedPercent(percent, 100.0));
}

bool BurnerJobRunner::ContinueWrite()
{
    // A cancel request is not taken back: later image and disc writes of this runner are also told
    // to stop at their first question.
    return !m_cancelRequested;
}
