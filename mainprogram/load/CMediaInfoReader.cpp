/*
 * Loads the MediaInfo library at run time and answers questions about one media file at a time, as
 * text. The constructor finds the functions and creates a single handle; Open() feeds a file's
 * bytes to it, the getters then ask it, and Close() makes it ready for the next file. With no
 * library or no open file the getters return empty text. IsDvdCompliantMpeg() runs that whole
 * cycle itself, so it replaces a file that was open and leaves none open.
 */
#include "mainprogram/load/CMediaInfoReader.h"

#include "platform/FileDescriptor.h"
#include "platform/Library.h"

#include <QString>

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// MediaInfo's C interface, wide-character variant (wchar_t is UTF-32 here).
using NewFunction = void* (*)();
using DeleteFunction = void (*)(void*);
using CloseFunction = void (*)(void*);
using GetFunction = const wchar_t* (*)(void*, int streamKind, std::size_t streamNumber, const wchar_t* parameter,
                                       int infoKind, int searchKind);
using OptionFunction = const wchar_t* (*)(void*, const wchar_t* option, const wchar_t* value);
using BufferInitFunction = std::size_t (*)(void*, uint64_t fileSize, uint64_t fileOffset);
using BufferContinueFunction = std::size_t (*)(void*, uint8_t* buffer, std::size_t size);
using BufferGoToFunction = uint64_t (*)(void*);
using BufferFinalizeFunction = std::size_t (*)(void*);

constexpr int kStreamGeneral = 0;
constexpr int kStreamVideo = 1;
constexpr int kStreamAudio = 2;
constexpr int kStreamText = 3;
constexpr int kInfoText = 1;
constexpr int kSearchByName = 0;
// One bit of the status that each fed chunk returns; other bits may be set with it, so it is
// tested with a mask.
constexpr std::size_t kBufferFinished = 0x08;
// The library's answer when it wants no jump and the next bytes in order will do.
constexpr uint64_t kNoSeek = UINT64_MAX;
constexpr std::size_t kChunkBytes = 64 * 1024;
// The library finds a file's facts in its first megabytes and a jump or two; a file that
// keeps it reading past this gets the facts found so far.
constexpr uint64_t kMostBytesRead = 64ull * 1024 * 1024;

// Compares whole texts and ignores only case: "25" does not match "25.000".
bool SameText(const std::string& text, const char* expected)
{
    return strcasecmp(text.c_str(), expected) == 0;
}

// A stream count as a number; empty text counts as 0.
long CountOf(const std::string& text)
{
    return text.empty() ? 0 : std::strtol(text.c_str(), nullptr, 10);
}

// A regular file opened for reading, and its size; none for anything else. Opening does
// not block, so a named pipe is refused instead of waited on, and a device never read.
struct RegularFile {
    FileDescriptor descriptor;
    uint64_t size = 0;
};

std::optional<RegularFile> OpenRegularFile(const std::string& path)
{
    // The type is checked on the opened descriptor, not on the path, so the file examined is the
    // one read later. O_CLOEXEC keeps the descriptor out of programs this process starts, and
    // O_NOCTTY keeps a terminal from becoming its controlling one.
    RegularFile file{FileDescriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)), 0};
    struct stat status { };
    if (!file.descriptor.isOpen() || fstat(file.descriptor.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    file.size = static_cast<uint64_t>(status.st_size);
    return file;
}

// Reads up to size bytes at offset; the count, 0 at the end, -1 on an error.
ssize_t ReadAt(int descriptor, uint8_t* buffer, std::size_t size, uint64_t offset)
{
    ssize_t count;
    // A signal can interrupt the read before any byte arrives; it is then simply repeated. A count
    // smaller than asked is handed on as it is.
    do
        count = pread(descriptor, buffer, size, static_cast<off_t>(offset));
    while (count < 0 && errno == EINTR);
    return count;
}

} // namespace

// The library's functions, found by name. The pointers are good only while the module stays
// loaded, so it is kept next to them.
struct CMediaInfoReader::Library {
    std::unique_ptr<LoadedLibrary> module;
    NewFunction create = nullptr;
    DeleteFunction destroy = nullptr;
    CloseFunction close = nullptr;
    GetFunction get = nullptr;
    OptionFunction option = nullptr;
    BufferInitFunction bufferInit = nullptr;
    BufferContinueFunction bufferContinue = nullptr;
    BufferGoToFunction bufferGoTo = nullptr;
    BufferFinalizeFunction bufferFinalize = nullptr;

    bool complete() const
    {
        // One missing function rules out the whole library, so the other methods need not test
        // single pointers.
        return create && destroy && close && get && option && bufferInit && bufferContinue && bufferGoTo
            && bufferFinalize;
    }
};

CMediaInfoReader::CMediaInfoReader(const std::string& libraryName)
{
    // Stays local until a handle exists. A handle therefore implies a complete m_library, and that
    // is why the other methods test only m_handle.
    auto library = std::make_unique<Library>();
    library->module = LoadedLibrary::Open(libraryName);
    if (!library->module)
        return;
    const LoadedLibrary& module = *library->module;
    library->create = module.function<NewFunction>("MediaInfo_New");
    library->destroy = module.function<DeleteFunction>("MediaInfo_Delete");
    library->close = module.function<CloseFunction>("MediaInfo_Close");
    library->get = module.function<GetFunction>("MediaInfo_Get");
    library->option = module.function<OptionFunction>("MediaInfo_Option");
    library->bufferInit = module.function<BufferInitFunction>("MediaInfo_Open_Buffer_Init");
    library->bufferContinue = module.function<BufferContinueFunction>("MediaInfo_Open_Buffer_Continue");
    library->bufferGoTo = module.function<BufferGoToFunction>("MediaInfo_Open_Buffer_Continue_GoTo_Get");
    library->bufferFinalize = module.function<BufferFinalizeFunction>("MediaInfo_Open_Buffer_Finalize");
    if (!library->complete())
        return;
    m_handle = library->create();
    if (!m_handle)
        return;
    // Set before the first file is fed, so the library does not go online for any of them.
    library->option(m_handle, L"Internet", L"No");
    m_library = std::move(library);
}

CMediaInfoReader::~CMediaInfoReader()
{
    // Runs before the members are destroyed, while the library's code is still there to call.
    if (m_handle)
        m_library->destroy(m_handle);
}

bool CMediaInfoReader::IsLibraryLoaded() const
{
    return m_handle != nullptr;
}

bool CMediaInfoReader::Open(const std::string& path)
{
    // Lets go of the previous file first, as the one handle serves them all.
    Close();
    if (!m_handle)
        return false;
    m_open = Feed(path);
    // Feed() may have stopped in the middle of a file. Close() would skip the handle because
    // m_open is false, so it is cleared here for the next file.
    if (!m_open)
        m_library->close(m_handle);
    return m_open;
}

// The library's own file opening converts the path through the C locale and fails on
// non-ASCII names there, so this process reads the file and hands the library its bytes.
bool CMediaInfoReader::Feed(const std::string& path)
{
    const std::optional<RegularFile> file = OpenRegularFile(path);
    if (!file)
        return false;
    const uint64_t fileSize = file->size;

    m_library->bufferInit(m_handle, fileSize, 0);
    std::vector<uint8_t> chunk(kChunkBytes);
    // The offset follows the library's jumps, while bytesRead only grows. The limit is on the
    // bytes really read: full chunks of 64 KiB reach 64 MiB after 1024 rounds, however far apart
    // they lie.
    uint64_t offset = 0;
    uint64_t bytesRead = 0;
    while (bytesRead < kMostBytesRead) {
        const ssize_t count = ReadAt(file->descriptor.get(), chunk.data(), chunk.size(), offset);
        // Leaves without finalizing; Open() then closes the handle.
        if (count < 0)
            return false;
        const auto read = static_cast<std::size_t>(count);
        offset += read;
        bytesRead += read;
        // A read of 0 bytes is passed on too, so at the end of the file the library can still
        // finish or ask for a jump.
        if (m_library->bufferContinue(m_handle, chunk.data(), read) & kBufferFinished)
            break;
        const uint64_t seekTo = m_library->bufferGoTo(m_handle);
        if (seekTo != kNoSeek) {
            // A jump beyond the file ends the reading, and the facts found so far are kept. A jump
            // to exactly the end is allowed and makes the next read return 0.
            if (seekTo > fileSize)
                break;
            offset = seekTo;
            // Tells the library where the next bytes come from; without it they would be taken as
            // following the last chunk.
            m_library->bufferInit(m_handle, fileSize, seekTo);
        } else if (read == 0) {
            // At the end of the file with no jump wanted, bytesRead would stop growing and the
            // loop would never end.
            break;
        }
    }
    // Reached after the limit or a refused jump as well, so that the library completes the facts
    // from what it was given.
    m_library->bufferFinalize(m_handle);
    return true;
}

void CMediaInfoReader::Close()
{
    if (m_open)
        m_library->close(m_handle);
    m_open = false;
}

std::string CMediaInfoReader::Get(int streamKind, int streamNumber, const wchar_t* parameter)
{
    // A negative number would turn into a huge stream number in the cast below.
    if (!m_open || streamNumber < 0)
        return {};
    const wchar_t* value = m_library->get(m_handle, streamKind, static_cast<std::size_t>(streamNumber), parameter,
                                          kInfoText, kSearchByName);
    // The text belongs to the library, so it is copied at once, from wide characters to UTF-8.
    return value ? QString::fromWCharArray(value).toStdString() : std::string();
}

std::string CMediaInfoReader::GetFormat()
{
    return Get(kStreamGeneral, 0, L"Format");
}
// Text meant for display, with its unit, not a plain number of bytes.
std::string CMediaInfoReader::GetFileSize()
{
    return Get(kStreamGeneral, 0, L"FileSize/String");
}
std::string CMediaInfoReader::GetDuration()
{
    return Get(kStreamGeneral, 0, L"Duration/String1");
}
// Asked of stream 0 of its kind, like the other two counts; a file without such a stream gives
// empty text, not "0".
std::string CMediaInfoReader::GetVideoStreamCount()
{
    return Get(kStreamVideo, 0, L"StreamCount");
}
std::string CMediaInfoReader::GetAudioStreamCount()
{
    return Get(kStreamAudio, 0, L"StreamCount");
}
std::string CMediaInfoReader::GetTextStreamCount()
{
    return Get(kStreamText, 0, L"StreamCount");
}
std::string CMediaInfoReader::GetVideoFormat(int k)
{
    return Get(kStreamVideo, k, L"Format");
}
std::string CMediaInfoReader::GetVideoFormatVersion(int k)
{
    return Get(kStreamVideo, k, L"Format_Version");
}
std::string CMediaInfoReader::GetVideoWidth(int k)
{
    return Get(kStreamVideo, k, L"Width");
}
std::string CMediaInfoReader::GetVideoHeight(int k)
{
    return Get(kStreamVideo, k, L"Height");
}
std::string CMediaInfoReader::GetVideoFrameRate(int k)
{
    return Get(kStreamVideo, k, L"FrameRate");
}
std::string CMediaInfoReader::GetVideoBitRate(int k)
{
    return Get(kStreamVideo, k, L"BitRate");
}
std::string CMediaInfoReader::GetVideoDisplayAspectRatio(int k)
{
    return Get(kStreamVideo, k, L"DisplayAspectRatio/String");
}
std::string CMediaInfoReader::GetVideoStandard(int k)
{
    return Get(kStreamVideo, k, L"Standard");
}
std::string CMediaInfoReader::GetAudioFormat(int k)
{
    return Get(kStreamAudio, k, L"Format");
}
std::string CMediaInfoReader::GetAudioFormatVersion(int k)
{
    return Get(kStreamAudio, k, L"Format_Version");
}
std::string CMediaInfoReader::GetAudioFormatProfile(int k)
{
    return Get(kStreamAudio, k, L"Format_Profile");
}
std::string CMediaInfoReader::GetAudioBitRate(int k)
{
    return Get(kStreamAudio, k, L"BitRate");
}
std::string CMediaInfoReader::GetAudioChannels(int k)
{
    return Get(kStreamAudio, k, L"Channel(s)");
}
std::string CMediaInfoReader::GetAudioSamplingRate(int k)
{
    return Get(kStreamAudio, k, L"SamplingRate");
}

// True if the file can go on a DVD as it is. The library's texts are compared as they come, so a
// fact it could not find counts as a mismatch wherever it is checked.
bool CMediaInfoReader::IsDvdCompliantMpeg(const std::string& path, int tvSystem, int aspect)
{
    if (!Open(path))
        return false;
    // The checks sit in a lambda so that each can return at once and the file is still closed
    // below.
    const bool compliant = [&] {
        if (GetVideoStreamCount() != "1")
            return false;
        const std::string audioCount = GetAudioStreamCount();
        // One audio and one subtitle stream at most; having none of either is accepted.
        if (CountOf(audioCount) > 1 || CountOf(GetTextStreamCount()) > 1)
            return false;
        if (!SameText(GetFormat(), "MPEG-PS"))
            return false;
        if (!SameText(GetVideoFormat(0), "MPEG Video") || !SameText(GetVideoFormatVersion(0), "Version 2")
            || !SameText(GetVideoWidth(0), "720"))
            return false;

        // NTSC needs 720 x 480 at 29.970 and PAL 720 x 576 at 25.000. A tvSystem that is neither
        // value leaves standard, height and rate unchecked, and the aspect below works the same
        // way.
        if (tvSystem == DvdNtsc
            && (!SameText(GetVideoStandard(0), "NTSC") || !SameText(GetVideoHeight(0), "480")
                || !SameText(GetVideoFrameRate(0), "29.970")))
            return false;
        if (tvSystem == DvdPal
            && (!SameText(GetVideoStandard(0), "PAL") || !SameText(GetVideoHeight(0), "576")
                || !SameText(GetVideoFrameRate(0), "25.000")))
            return false;

        if (aspect == DvdAspect16x9 && !SameText(GetVideoDisplayAspectRatio(0), "16:9"))
            return false;
        if (aspect == DvdAspect4x3 && !SameText(GetVideoDisplayAspectRatio(0), "4:3"))
            return false;

        // A file without sound skips these checks and passes.
        if (audioCount == "1") {
            // Only AC-3, MPEG-1 Layer II and LPCM at 48 kHz play on every DVD player;
            // MP3 or 44.1 kHz audio would pass the muxer and fail in the player.
            const std::string format = GetAudioFormat(0);
            // MP3 is reported as "MPEG Audio" too, so the format alone is not enough: the profile
            // tells Layer 2 from Layer 3.
            const bool layerTwo = SameText(format, "MPEG Audio") && SameText(GetAudioFormatVersion(0), "Version 1")
                && SameText(GetAudioFormatProfile(0), "Layer 2");
            if (!SameText(format, "AC-3") && !layerTwo && !SameText(format, "PCM"))
                return false;
            if (!SameText(GetAudioSamplingRate(0), "48000"))
                return false;
        }
        return true;
    }();
    Close();
    return compliant;
}
