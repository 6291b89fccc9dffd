/*
 * Counts probes by URL behind a mutex, then forwards each call to the next definition of the same
 * symbol.
 */
#include "media/tests/ProbeCount.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

namespace {

std::mutex g_mutex;
std::map<std::string, int> g_probesByUrl;

} // namespace

// Stands in for FFmpeg's within this program, which links the media code statically.
extern "C" int avformat_find_stream_info(AVFormatContext* context, AVDictionary** options)
{
    using Probe = int (*)(AVFormatContext*, AVDictionary**);
    // RTLD_NEXT skips this definition, which would otherwise call itself without end.
    static const auto ffmpegs = reinterpret_cast<Probe>(dlsym(RTLD_NEXT, "avformat_find_stream_info"));
    {
        const std::lock_guard lock(g_mutex);
        ++g_probesByUrl[context && context->url ? context->url : ""];
    }
    // The lock is already released, so a slow probe doesn't block other threads' counting.
    return ffmpegs(context, options);
}

int ProbesOf(const std::filesystem::path& file)
{
    const std::lock_guard lock(g_mutex);
    // Only URLs opened with the "file:" prefix match; a bare path reads 0.
    const auto found = g_probesByUrl.find("file:" + file.string());
    return found != g_probesByUrl.end() ? found->second : 0;
}
