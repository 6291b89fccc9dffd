/*
 * Drives one grabbed libburn drive: it answers questions about the medium and formats, erases and
 * writes it. Format, Erase and WriteTrack each start work that libburn runs on its own thread,
 * then go through WaitUntilIdle, which polls until the drive is idle, hands progress to the caller
 * and passes a cancel on. Success is judged afterwards with burn_drive_wrote_well. The write poll
 * also refreshes the cache and speed figures that the header's getters return. Messages that
 * libburn queues are written out during each wait and when the drive is released.
 */
#include "burner/engine/LibburnDevice.h"

#include "burner/engine/EngineCodes.h"
#include "burner/engine/EngineDeviceCallback.h"
#include "burner/engine/LibburnMessages.h"
#include "burner/engine/PseudoDrives.h"

#include <cstdio>
#include <limits>
#include <memory>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

// libburn declares everything in this namespace when compiled as C++.
using namespace burn;

namespace {

constexpr std::chrono::milliseconds kPollInterval{100};
constexpr int64_t kBlockBytes = 2048;
// Four megabytes of fifo between the file-system tool and the drive.
constexpr int kFifoChunks = 2048;

// These deleters let unique_ptr give back the libburn objects of WriteTrack on every return path.
// libburn counts references, so each one drops only the reference held here.
struct DiscDeleter {
    void operator()(burn_disc* disc) const { burn_disc_free(disc); }
};
struct SessionDeleter {
    void operator()(burn_session* session) const { burn_session_free(session); }
};
struct TrackDeleter {
    void operator()(burn_track* track) const { burn_track_free(track); }
};
struct SourceDeleter {
    void operator()(burn_source* source) const { burn_source_free(source); }
};
struct WriteOptionsDeleter {
    void operator()(burn_write_opts* options) const { burn_write_opts_free(options); }
};

// Multiplying by 100.0 first keeps the division in floating point: sector 50 of 200 gives 25.0.
// While the total is still 0 the result is 0.0, which avoids a division by zero.
double ProgressPercent(const burn_progress& progress)
{
    return progress.sectors > 0 ? progress.sector * 100.0 / progress.sectors : 0.0;
}

// Closing a track or session counts as lead-out, because no more track data flows then. States not
// listed fall back to Initializing.
int32_t StatusCode(burn_drive_status status)
{
    switch (status) {
    case BURN_DRIVE_WRITING:
    case BURN_DRIVE_WRITING_SYNC:
        return EngineStatus::Writing;
    case BURN_DRIVE_WRITING_LEADOUT:
    case BURN_DRIVE_CLOSING_TRACK:
    case BURN_DRIVE_CLOSING_SESSION:
        return EngineStatus::WritingLeadOut;
    default:
        return EngineStatus::Initializing;
    }
}

} // namespace

// driveList must hold at least one grabbed drive, since element 0 is read without a check. The
// object owns the list from here on and frees it in the destructor.
LibburnDevice::LibburnDevice(burn_drive_info* driveList, std::string address)
    : m_driveList(driveList)
    , m_drive(driveList[0].drive)
    , m_address(std::move(address))
{
}

// The drive is released before the list it came from is freed, and the messages are written last
// so that those of the release are included. Eject only sets the flag read here, so the tray opens
// at this point.
LibburnDevice::~LibburnDevice()
{
    burn_drive_release(m_drive, m_ejectOnRelease ? 1 : 0);
    burn_drive_info_free(m_driveList);
    WriteLibburnMessages();
}

bool LibburnDevice::IsBlank()
{
    return burn_disc_get_status(m_drive) == BURN_DISC_BLANK;
}

// Returns 0 when libburn cannot tell the profile.
int32_t LibburnDevice::MediaProfile()
{
    int profile = 0;
    char name[80];
    return burn_disc_get_profile(m_drive, &profile, name) > 0 ? profile : 0;
}

// A partial block is dropped: 5000 free bytes give 2 blocks. The cap keeps a count beyond 32 bits
// from wrapping in the cast.
uint32_t LibburnDevice::FreeBlocks()
{
    const int64_t blocks = burn_disc_available_space(m_drive, nullptr) / kBlockBytes;
    return static_cast<uint32_t>(std::min<int64_t>(blocks, std::numeric_limits<uint32_t>::max()));
}

int32_t LibburnDevice::MaxWriteSpeed()
{
    return burn_drive_get_write_speed(m_drive);
}

// The 0 leaves the read speed at the drive's maximum.
void LibburnDevice::SetWriteSpeed(int32_t speed)
{
    burn_drive_set_speed(m_drive, 0, speed);
}

// Only an appendable disc has an address other than 0 to report. A blank or full disc and a failed
// query all give 0, so the caller cannot tell them apart by the result.
int32_t LibburnDevice::NewSessionStartAddress()
{
    if (burn_disc_get_status(m_drive) != BURN_DISC_APPENDABLE)
        return 0;
    int startBlock = 0;
    int nextWritable = 0;
    return burn_disc_track_lba_nwa(m_drive, nullptr, 0, &startBlock, &nextWritable) > 0 ? nextWritable : 0;
}

std::optional<EngineDiscInformation> LibburnDevice::ReadDiscInformation()
{
    EngineDiscInformation information;
    switch (burn_disc_get_status(m_drive)) {
    case BURN_DISC_BLANK:
        information.status = 0;
        break;
    case BURN_DISC_APPENDABLE:
        information.status = 1;
        break;
    case BURN_DISC_FULL:
        information.status = 2;
        break;
    default:
        return std::nullopt;
    }
    // Two sessions of one track each raise lastTrack by 2; on an appendable disc the open track
    // below makes it 3.
    if (burn_disc* disc = burn_drive_get_disc(m_drive)) {
        int sessionCount = 0;
        burn_session** sessions = burn_disc_get_sessions(disc, &sessionCount);
        for (int session = 0; session < sessionCount; ++session) {
            int trackCount = 0;
            burn_session_get_tracks(sessions[session], &trackCount);
            information.lastTrack += trackCount;
        }
        burn_disc_free(disc);
    }
    // The track table leaves out the open track that follows on an empty or appendable disc.
    if (information.status != 2)
        ++information.lastTrack;
    return information;
}

// Only a medium that libburn reports as unformatted gives NotFormatted; a failed query counts as
// Complete.
int32_t LibburnDevice::BackgroundFormatStatus()
{
    int status = 0;
    off_t size = 0;
    unsigned blockLength = 0;
    int formatCount = 0;
    if (burn_disc_get_formats(m_drive, &status, &size, &blockLength, &formatCount) > 0
        && status == BURN_FORMAT_IS_UNFORMATTED)
        return EngineBackgroundFormat::NotFormatted;
    return EngineBackgroundFormat::Complete;
}

// Blocks until the drive is idle. The poll always returns true, so a format cannot be cancelled
// from here. The error code is set on failure and not cleared on success, so it has meaning only
// after false.
bool LibburnDevice::Format(int32_t formatCode)
{
    // Bit 4 makes libburn format a medium that was formatted in part.
    burn_disc_format(m_drive, 0, formatCode == EngineFormat::Restart ? 16 : 0);
    WaitUntilIdle([this](burn_drive_status, const burn_progress& progress) {
        if (m_callback)
            m_callback->OnFormatProgress(ProgressPercent(progress));
        return true;
    });
    if (!burn_drive_wrote_well(m_drive)) {
        m_errorCode = EngineDeviceError::FormatFailed;
        return false;
    }
    return true;
}

bool LibburnDevice::Erase(bool quick)
{
    const burn_disc_status status = burn_disc_get_status(m_drive);
    // A blank disc needs no work, and testing it before erasability lets a blank write-once disc
    // succeed too.
    if (status == BURN_DISC_BLANK)
        return true;
    if ((status != BURN_DISC_FULL && status != BURN_DISC_APPENDABLE) || !burn_disc_erasable(m_drive)) {
        m_errorCode = EngineDeviceError::NotSupported;
        return false;
    }
    burn_disc_erase(m_drive, quick ? 1 : 0);
    WaitUntilIdle([this](burn_drive_status, const burn_progress& progress) {
        if (m_callback)
            m_callback->OnEraseProgress(ProgressPercent(progress));
        return true;
    });
    if (!burn_drive_wrote_well(m_drive)) {
        m_errorCode = EngineDeviceError::EraseFailed;
        return false;
    }
    return true;
}

// Makes libburn examine the medium again, so that later status queries see what a write, erase or
// format changed.
void LibburnDevice::Refresh()
{
    burn_drive_re_assess(m_drive, 0);
}

// Builds a chain of descriptor source, fifo, track, session and disc, then writes it and waits.
// The outcome is in the return value alone; m_errorCode is not touched.
TrackWriteResult LibburnDevice::WriteTrack(FileDescriptor data, int64_t sizeBytes, const TrackWriteOptions& options,
                                           const TrackProgress& progress)
{
    if (burn_disc_available_space(m_drive, nullptr) < sizeBytes)
        return TrackWriteResult::TooLarge;
    // The fixed size tells libburn the track length before any data arrives, which a
    // session-at-once write needs. The -1 means there is no separate subcode stream.
    const std::unique_ptr<burn_source, SourceDeleter> source(burn_fd_source_new(data.get(), -1, sizeBytes));
    if (!source)
        return TrackWriteResult::Failed;
    // The source closes the descriptor when the last reference to it goes.
    data.release();
    const std::unique_ptr<burn_source, SourceDeleter> fifo(burn_fifo_source_new(source.get(), 2048, kFifoChunks, 0));
    const std::unique_ptr<burn_disc, DiscDeleter> disc(burn_disc_create());
    const std::unique_ptr<burn_session, SessionDeleter> session(burn_session_create());
    const std::unique_ptr<burn_track, TrackDeleter> track(burn_track_create());
    const std::unique_ptr<burn_write_opts, WriteOptionsDeleter> writeOptions(burn_write_opts_new(m_drive));
    if (!fifo || !disc || !session || !track || !writeOptions)
        return TrackWriteResult::Failed;
    // The fourth argument pads the last sector: 5000 bytes take 3 sectors, the last with 904 bytes
    // of data and 1144 of padding.
    burn_track_define_data(track.get(), 0, 0, 1, BURN_MODE1);
    if (burn_track_set_source(track.get(), fifo.get()) != BURN_SOURCE_OK
        || !burn_session_add_track(session.get(), track.get(), BURN_POS_END)
        || !burn_disc_add_session(disc.get(), session.get(), BURN_POS_END))
        return TrackWriteResult::Failed;

    burn_write_opts_set_simulate(writeOptions.get(), options.simulate ? 1 : 0);
    burn_write_opts_set_underrun_proof(writeOptions.get(), 1);
    // Multi is the reverse of closeDisc: with 1 the disc stays appendable for another session.
    burn_write_opts_set_multi(writeOptions.get(), options.closeDisc ? 0 : 1);
    switch (options.writeMethod) {
    case EngineWriteMethod::Automatic: {
        char reasons[BURN_REASONS_LEN] = {};
        // libburn picks a write type that suits both medium and disc layout, so the disc must be
        // fully assembled by now. If none fits, it fills in the reasons.
        if (burn_write_opts_auto_write_type(writeOptions.get(), disc.get(), reasons, 0) == BURN_WRITE_NONE) {
            std::fprintf(stderr, "libburn: %s\n", reasons);
            return TrackWriteResult::Failed;
        }
        break;
    }
    case EngineWriteMethod::TrackAtOnce:
        burn_write_opts_set_write_type(writeOptions.get(), BURN_WRITE_TAO, BURN_BLOCK_MODE1);
        break;
    case EngineWriteMethod::SessionAtOnce:
        burn_write_opts_set_write_type(writeOptions.get(), BURN_WRITE_SAO, BURN_BLOCK_SAO);
        break;
    default:
        return TrackWriteResult::UnsupportedWriteMethod;
    }

    const auto start = std::chrono::steady_clock::now();
    // The call returns while the write goes on. The wait keeps start, progress and the source
    // chain in scope until the drive is idle.
    burn_disc_write(writeOptions.get(), disc.get());
    const bool cancelled = WaitUntilIdle([&](burn_drive_status status, const burn_progress& state) {
        NoteWriteProgress(state, start);
        return progress(StatusCode(status), state.sector, state.sectors);
    });
    // Tested before the drive's own verdict, so a cancelled write is not reported as Failed.
    if (cancelled)
        return TrackWriteResult::Cancelled;
    if (!burn_drive_wrote_well(m_drive))
        return TrackWriteResult::Failed;
    TrimPseudoDriveFile(sizeBytes);
    return TrackWriteResult::Written;
}

// If the drive is already idle at the first look, poll is never called and the result is false.
// After a cancel poll is not asked again, but the loop still runs until the drive has stopped.
bool LibburnDevice::WaitUntilIdle(const std::function<bool(burn_drive_status, const burn_progress&)>& poll)
{
    burn_progress progress{};
    burn_drive_status status;
    // While libburn is still starting its worker, the progress figures do not yet belong to the
    // new job, so poll is held back.
    while ((status = burn_drive_get_status(m_drive, &progress)) == BURN_DRIVE_SPAWNING)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    bool cancelled = false;
    while (status != BURN_DRIVE_IDLE) {
        WriteLibburnMessages();
        if (!cancelled && !poll(status, progress))
            cancelled = true;
        // libburn takes the cancel only while it reads or writes, so it is repeated.
        if (cancelled)
            burn_drive_cancel(m_drive);
        std::this_thread::sleep_for(kPollInterval);
        status = burn_drive_get_status(m_drive, &progress);
    }
    WriteLibburnMessages();
    return cancelled;
}

void LibburnDevice::NoteWriteProgress(const burn_progress& progress, std::chrono::steady_clock::time_point start)
{
    m_cacheSize = progress.buffer_capacity;
    // The comparison keeps the unsigned subtraction from wrapping when more space is reported free
    // than the buffer holds.
    m_cacheUsed = progress.buffer_capacity >= progress.buffer_available
        ? progress.buffer_capacity - progress.buffer_available
        : 0;
    // The speed is an average since the start, not a momentary value: 10000 sectors in 2000 ms
    // give 10000 * 2048 / 2000 = 10240. Until a millisecond has passed and a sector is written,
    // the old value stays.
    const auto elapsedMs
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // Bytes per millisecond are units of 1000 bytes per second.
    if (elapsedMs > 0 && progress.sector > 0)
        m_writeSpeed = static_cast<int32_t>(
            std::min<int64_t>(progress.sector * kBlockBytes / elapsedMs, std::numeric_limits<int32_t>::max()));
}

// A pseudo-drive file keeps the bytes of a longer earlier "disc" behind the new one;
// the file is cut to what was written, so it holds exactly the new disc.
void LibburnDevice::TrimPseudoDriveFile(int64_t sizeBytes) const
{
    if (!m_address.starts_with(kPseudoDrivePrefix))
        return;
    const std::string path = m_address.substr(std::string(kPseudoDrivePrefix).size());
    struct stat status { };
    // Only a regular file that is too long is cut; truncate would otherwise extend a shorter one.
    if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > sizeBytes)
        truncate(path.c_str(), sizeBytes);
}
