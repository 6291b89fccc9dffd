/*
 * Fills a MediaRecord from a media file and leaves a JPEG thumbnail for it, or a stock picture
 * where the file has none to give. ProbeFile drives the work: a file with a picture's extension
 * goes to ProbeStillImage, while others are read by ReadMediaInfo and then get their thumbnail
 * from GrabFrameToJpeg. The helpers share m_record, m_facts, the stream indexes and the lengths,
 * so ReadMediaInfo must have set these before the Read...Info methods run. A thumbnail file is
 * first reserved, then written, then kept or removed by KeepThumbnail. Failures pass through
 * fail(), which stores the reason.
 */
#include "workers/probe/CMediaProbe.h"

#include "common/MediaRecord.h"
#include "controls/helpers/ImageFile.h"
#include "controls/helpers/JpegThumbnail.h"
#include "media/FrameGrab.h"
#include "media/PacketLengths.h"
#include "media/ThumbnailName.h"
#include "media/TruncateToInt32.h"
#include "media/VideoFrameSource.h"
#include "media/WmFileProbe.h"
#include "platform/DiskFull.h"
#include "platform/FileDescriptor.h"
#include "platform/MakeTimeStamp.h"
#include "platform/WideText.h"

#include <QString>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace {

// Stands in for a video that yields no frame; the music picture below serves files without video.
const char kDefaultThumbnail[] = "skin/default_small.jpeg";
const char kMusicThumbnail[] = "skin/music_big.jpeg";

// Judges by the ending alone, in upper or lower case, so "A.JPG" counts whatever the file holds.
bool IsStillImageName(const std::string& path)
{
    const QString name = QString::fromStdString(path);
    for (const char* extension : {".jpg", ".jpeg", ".bmp", ".png", ".tiff"}) {
        if (name.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

std::string FileNamePart(const std::string& path)
{
    // Without a slash, rfind gives npos, and adding 1 wraps it to 0, so the whole path is
    // returned.
    return path.substr(path.rfind('/') + 1);
}

void RemoveFile(const std::string& path)
{
    // The error is dropped because this runs while another failure is being reported, and that one
    // is the reason to keep.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

std::string SystemWords(int systemError)
{
    return std::system_category().message(systemError);
}

// Why the file cannot be read at all, in the system's words (a dangling link, a link loop,
// a name too long); nullopt when it opens. Only a regular file is opened: a named pipe
// would wait for a writer, a device might act on its opening.
std::optional<std::string> SourceFault(const std::string& path)
{
    // stat follows links, so a dangling link or a loop fails here with its own errno.
    struct stat status { };
    if (stat(path.c_str(), &status) != 0)
        return "the file cannot be opened: " + SystemWords(errno);
    if (!S_ISREG(status.st_mode))
        return std::string("the file is not a regular file");
    // O_NONBLOCK keeps the open from waiting should a named pipe have taken the file's place since
    // the stat.
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.isOpen())
        return "the file cannot be opened: " + SystemWords(errno);
    return std::nullopt;
}

} // namespace

CMediaProbe::CMediaProbe(std::string programFolder, std::string thumbFolder)
    : m_programFolder(std::move(programFolder))
    , m_thumbFolder(std::move(thumbFolder))
{
}

bool CMediaProbe::ProbeFile(const std::u16string& widePath, MediaRecord& record)
{
    // The helpers write through this pointer, so it must be set before any of them is called. The
    // record stays the caller's.
    m_record = &record;
    m_failureReason.clear();
    const std::string path = Utf8FromWide(widePath);
    const std::string name = FileNamePart(path);
    const std::string stamp = MakeTimeStamp();
    // Asked first, so that a missing or unreadable file is reported in the system's words and not
    // as a damaged picture or an unknown format.
    if (const std::optional<std::string> fault = SourceFault(path))
        return fail(*fault);

    if (IsStillImageName(path))
        return ProbeStillImage(path, name, stamp);

    if (!ReadMediaInfo(path))
        return false;
    // hasVideo and durationSeconds come from ReadMediaInfo. The frame is taken halfway in: 10
    // seconds into a clip of 20.
    if (record.hasVideo) {
        if (!GrabFrameToJpeg(path, name, stamp, static_cast<double>(record.durationSeconds / 2)))
            return false;
    } else if (!SetThumbnailPath(m_programFolder + kMusicThumbnail)) {
        return fail("the path of the stock thumbnail " + m_programFolder + kMusicThumbnail
                    + " does not fit the record");
    }
    record.supportSetEndTime = 0;
    record.probed = 1;
    return true;
}

// Loads the picture before reserving a file, so a picture that cannot be read leaves nothing
// behind in the thumbnail folder.
bool CMediaProbe::ProbeStillImage(const std::string& path, const std::string& name, const std::string& stamp)
{
    SetStillImageFacts();
    // A picture that does not load (damaged, or no picture under a picture's name) fails.
    const PictureBound bound = PictureBound::OfPersonsPicture();
    const QImage thumbnail = LoadThumbnailImage(path, bound);
    if (thumbnail.isNull()) {
        // Asked after the load has failed, to tell a picture beyond the bound from one that is
        // damaged. Without a known size the general reason is given.
        const std::optional<QSize> size = ImageFileSize(QString::fromStdString(path), bound);
        if (size && !bound.holds(*size))
            return fail("the picture of " + PictureSizeText(*size) + " pixels is larger than the "
                        + PictureSizeText(bound.largest())
                        + " a still image is read at, and its kind of file cannot be read smaller");
        return fail("the picture cannot be read");
    }
    const auto reserved = ReserveThumbnail(name, stamp, kStillThumbnailTail);
    // When nothing was reserved, ReserveThumbnail has already stored the reason and the write is
    // skipped.
    return reserved && KeepThumbnail(WriteJpegThumbnail(thumbnail, *reserved), *reserved);
}

// A still image counts as video without sound, so code that looks at hasVideo treats it as
// something to show. The rates are set to 0; size and length are not touched here.
void CMediaProbe::SetStillImageFacts()
{
    MediaRecord& record = *m_record;
    record.isStillImage = 1;
    record.hasVideo = 1;
    record.hasAudio = 0;
    record.supportSeeking = 1;
    record.supportSetEndTime = 1;
    record.audioKbps = 0;
    record.audioKHz = 0;
    record.videoKbps = 0;
    record.frameRate = 0;
}

// Opens the file, gathers the facts of its streams, and picks the reader that fits the mix of
// picture and sound. Any failure returns before the later steps, with the reason stored.
bool CMediaProbe::ReadMediaInfo(const std::string& path)
{
    if (const MediaError error = m_demuxer.open(path); error != MediaError::None)
        return fail("the file cannot be read: " + MediaErrorText(error));
    m_facts = ReadMediaFacts(m_demuxer);
    if (m_facts.streams.empty())
        return fail("the file holds no picture and no sound");
    // A raw stream's length is read from its packets: the list, the size estimate and Start
    // then see the whole of it.
    if (const MediaError error = ReadLengthsFromPackets(m_demuxer, m_facts); error != MediaError::None)
        return fail("the file cannot be read to its end for its length: " + MediaErrorText(error));
    MediaRecord& record = *m_record;
    if (!WriteWideField(record.fileName, WideFromUtf8(FileNamePart(path))))
        return fail("the file's name does not fit the record");

    // The content can be a still image even if the name did not say so. hasVideo is then set, so
    // ProbeFile goes on to take the thumbnail through GrabFrameToJpeg.
    if (m_facts.kind == SourceKind::StillImage) {
        SetStillImageFacts();
        return true;
    }
    record.isStillImage = 0;

    // Of several pictures or sounds, the facts are those of the ones the conversion takes.
    m_videoIndex = m_facts.pictureStream;
    m_audioIndex = m_facts.soundStream;
    // A negative index means that the file has no such stream, so the index has to be tested
    // before it is used on streams.
    if (m_videoIndex >= 0) {
        record.hasVideo = 1;
        if (const auto& length = m_facts.streams[m_videoIndex].lengthSeconds)
            m_videoLength = *length;
    }
    if (m_audioIndex >= 0) {
        record.hasAudio = 1;
        if (const auto& length = m_facts.streams[m_audioIndex].lengthSeconds)
            m_audioLength = *length;
    }

    // The readers for one kind of stream get their bit rate from the file size, which works
    // because nothing else shares the file. With both kinds present, the picture's length becomes
    // the record's length, even if the sound runs longer.
    if (record.hasAudio && !record.hasVideo) {
        ReadAudioOnlyInfo();
    } else if (record.hasVideo && !record.hasAudio) {
        ReadVideoOnlyInfo();
    } else {
        if (m_facts.kind == SourceKind::WindowsMedia)
            ReadWindowsMediaInfo(path);
        else
            ReadAudioVideoInfo();
        record.durationSeconds = TruncateToInt32(m_videoLength);
        record.durationMs = TruncateToInt32(m_videoLength * 1000);
        record.endSeconds = record.durationSeconds;
    }
    return true;
}

// Relies on m_videoLength being set. Seconds and milliseconds are cut separately from the same
// length, so 12.5 gives 12 seconds but 12500 ms.
void CMediaProbe::ReadVideoFrameInfo(const StreamFacts& video)
{
    MediaRecord& record = *m_record;
    record.width = video.width;
    record.height = video.height;
    // An unknown frame rate leaves the record's value as it was.
    if (video.frameRate)
        record.frameRate = *video.frameRate;
    record.durationSeconds = TruncateToInt32(m_videoLength);
    record.durationMs = TruncateToInt32(m_videoLength * 1000);
    // The end mark starts at the full length in whole seconds.
    record.endSeconds = record.durationSeconds;
}

// Works out the sound's bit rate as what remains of the file once the picture's share is taken
// away. If the picture's own rate is unknown, both rates stay as they were.
void CMediaProbe::ReadAudioVideoInfo()
{
    if (m_videoIndex < 0)
        return;
    MediaRecord& record = *m_record;
    ReadVideoFrameInfo(m_facts.streams[m_videoIndex]);

    // What is not video counts as audio, less 8 kbit/s of container overhead.
    const auto& videoBits = m_facts.streams[m_videoIndex].bitsPerSecond;
    if (videoBits && *videoBits > 0) {
        const double fileBytes = static_cast<double>(m_facts.fileSizeBytes.value_or(0));
        // An unknown file size arrives here as 0. The check on the length also keeps the division
        // below from dividing by zero.
        if (fileBytes > 1 && m_videoLength > 0) {
            // For 1,000,000 bit/s over 10 s in a file of 1,500,000 bytes, the picture takes
            // 1,250,000 bytes. The other 250,000 bytes make 200 kbit/s, less 8 gives 192. In a
            // file of 1,200,000 bytes the result would be -48, which is stored as 0.
            const double bits = static_cast<double>(*videoBits);
            record.videoKbps = bits * 0.001;
            const double audioKbps = (fileBytes - bits * m_videoLength * 0.125) * 8 / (m_videoLength * 1000) - 8;
            record.audioKbps = audioKbps > 0 ? audioKbps : 0;
        } else {
            record.videoKbps = 0;
            record.audioKbps = 0;
        }
    }

    if (m_audioIndex < 0)
        return;
    const StreamFacts& audio = m_facts.streams[m_audioIndex];
    if (audio.sampleRateHz)
        record.audioKHz = *audio.sampleRateHz * 0.001;
    if (audio.channels)
        record.audioChannels = *audio.channels > 0 ? *audio.channels : 0;
}

// Takes the picture's bit rate from WmFileProbe and the sound's facts from the streams already
// read, where ReadAudioVideoInfo estimates the sound from the file size.
void CMediaProbe::ReadWindowsMediaInfo(const std::string& path)
{
    int32_t audioBitrate = 0;
    int32_t videoBitrate = 0;
    WmFileProbe probe(audioBitrate, videoBitrate);
    // A failed open does not fail the probe: videoKbps keeps its value and the remaining facts are
    // still filled in.
    if (probe.Open(path) == MediaError::None)
        m_record->videoKbps = videoBitrate * 0.001;
    probe.Close();
    ReadAudioStreamInfo();
    if (m_videoIndex >= 0)
        ReadVideoFrameInfo(m_facts.streams[m_videoIndex]);
}

// Uses the rate the stream itself states. Each fact that is unknown leaves its field unchanged,
// and a negative channel count becomes 0.
void CMediaProbe::ReadAudioStreamInfo()
{
    if (m_audioIndex < 0)
        return;
    MediaRecord& record = *m_record;
    const StreamFacts& audio = m_facts.streams[m_audioIndex];
    if (audio.sampleRateHz)
        record.audioKHz = *audio.sampleRateHz * 0.001;
    if (audio.bitsPerSecond)
        record.audioKbps = static_cast<double>(*audio.bitsPerSecond) * 0.001;
    if (audio.channels)
        record.audioChannels = *audio.channels > 0 ? *audio.channels : 0;
}

// Needs a valid m_audioIndex, which it does not check; ReadMediaInfo calls it after finding sound.
void CMediaProbe::ReadAudioOnlyInfo()
{
    MediaRecord& record = *m_record;
    const StreamFacts& audio = m_facts.streams[m_audioIndex];
    if (audio.sampleRateHz)
        record.audioKHz = *audio.sampleRateHz * 0.001;
    if (audio.channels)
        record.audioChannels = *audio.channels > 0 ? *audio.channels : 0;
    const double fileBytes = static_cast<double>(m_facts.fileSizeBytes.value_or(0));
    // The whole file counts as sound: 4,800,000 bytes over 200 s give 38,400,000 / 200,000 = 192
    // kbit/s. A length of 0 would divide by zero, so the rate is then left alone.
    if (m_audioLength > 0)
        record.audioKbps = TruncateToInt32(fileBytes * 8 / (m_audioLength * 1000));
    record.durationSeconds = TruncateToInt32(m_audioLength);
    record.durationMs = TruncateToInt32(m_audioLength * 1000);
    record.endSeconds = record.durationSeconds;
}

// Needs a valid m_videoIndex. The rate is the whole file size over the picture's length, with the
// fraction cut off.
void CMediaProbe::ReadVideoOnlyInfo()
{
    MediaRecord& record = *m_record;
    ReadVideoFrameInfo(m_facts.streams[m_videoIndex]);
    const double fileBytes = static_cast<double>(m_facts.fileSizeBytes.value_or(0));
    if (m_videoLength > 0)
        record.videoKbps = TruncateToInt32(fileBytes * 8 / (m_videoLength * 1000));
}

// Ends in one of three ways: a real error fails the probe, a missing frame puts the stock
// picture's path in the record, and a frame is saved as a JPEG in a reserved file.
bool CMediaProbe::GrabFrameToJpeg(const std::string& path, const std::string& name, const std::string& stamp,
                                  double seconds)
{
    // A file that gives no frame without an error (no picture, or an empty stream) shows
    // the stock thumbnail.
    VideoFrameSource source;
    MediaError error = source.open(path);
    QImage frame;
    // NoStream is turned into None, so the empty frame leads to the stock thumbnail below instead
    // of a failure.
    if (error == MediaError::None)
        error = GrabVideoFrame(source, seconds, frame);
    else if (error == MediaError::NoStream)
        error = MediaError::None;
    if (error != MediaError::None)
        return fail("no picture can be taken from the file: " + MediaErrorText(error));
    if (frame.isNull()) {
        if (!SetThumbnailPath(m_programFolder + kDefaultThumbnail))
            return fail("the path of the stock thumbnail " + m_programFolder + kDefaultThumbnail
                        + " does not fit the record");
        return true;
    }
    const auto reserved = ReserveThumbnail(name, stamp, kVideoThumbnailTail);
    if (!reserved)
        return false;
    // Clears what earlier calls left behind. KeepThumbnail reads errno next and takes 0 to mean
    // that the system gave no reason.
    errno = 0;
    const bool written = SaveJpegImage(frame, QString::fromStdString(*reserved));
    if (!KeepThumbnail(written, *reserved))
        return false;
    // Reached only with a frame taken from the file; the stock thumbnail returns earlier and
    // leaves the field as it was.
    m_record->supportSeeking = 1;
    return true;
}

// On success a file already exists under the returned name, so the caller must go on to
// KeepThumbnail, which removes it if the write failed.
std::optional<std::string> CMediaProbe::ReserveThumbnail(const std::string& name, const std::string& stamp,
                                                         const std::string& tail)
{
    // The whole path goes into the record, terminator and all.
    const std::optional<std::string> stem = ThumbnailStem(m_thumbFolder, name, stamp, tail, kMediaPathUnits - 1);
    if (!stem) {
        fail("no thumbnail name fits the record in " + m_thumbFolder);
        return std::nullopt;
    }
    std::optional<std::string> reserved = ReserveUniqueFile(*stem, tail);
    if (!reserved) {
        // Copied at once, because building the message may change errno.
        const int systemError = errno;
        fail("no thumbnail can be made in " + m_thumbFolder + ": "
             + JudgeWriteFailureAt(systemError, m_thumbFolder).reason());
    }
    return reserved;
}

// Must directly follow the write, with no call between them that could change errno.
bool CMediaProbe::KeepThumbnail(bool written, const std::string& reserved)
{
    if (!written) {
        // Saved before the file is removed, as the removal can overwrite errno.
        const int systemError = errno;
        RemoveFile(reserved);
        std::string reason = "the thumbnail cannot be written in " + m_thumbFolder;
        if (systemError != 0)
            reason += ": " + JudgeWriteFailureAt(systemError, m_thumbFolder).reason();
        return fail(std::move(reason));
    }
    // The record is the only place that names the file, so a path it refuses would leave a
    // thumbnail nobody finds; hence the removal.
    if (!SetThumbnailPath(reserved)) {
        RemoveFile(reserved);
        return fail("the thumbnail's path " + reserved + " does not fit the record");
    }
    return true;
}

// Stores no reason on failure; each caller words its own, since the path may be a stock picture or
// a new file.
bool CMediaProbe::SetThumbnailPath(const std::string& path)
{
    // A path that does not fit the record is refused, never cut.
    return WriteWideField(m_record->thumbnailPath, WideFromUtf8(path));
}

// Returns false so that a bool method can store its reason and leave in one statement. A later
// call replaces the earlier reason.
bool CMediaProbe::fail(std::string reason)
{
    m_failureReason = std::move(reason);
    return false;
}
