#include "mainprogram/run/SourceStamps.h"

#include <fcntl.h>
#include <sys/resource.h>

namespace {

// The descriptors held files may take: a quarter of the process's limit leaves the rest to
// the run's workers, blocks and pipes, and to the window. A file beyond it is judged by its
// stamp alone.
std::size_t HeldFileLimit()
{
    struct rlimit limit { };
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    return static_cast<std::size_t>(limit.rlim_cur / 4);
}

} // namespace

SourceStamps::Stamp SourceStamps::StampOf(const struct stat& status)
{
    return Stamp{status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

void SourceStamps::note(const std::string& path)
{
    if (m_stamps.contains(path))
        return;
    FileDescriptor held;
    if (m_heldCount < HeldFileLimit())
        held.reset(open(path.c_str(), O_PATH | O_CLOEXEC));
    struct stat status { };
    const bool there = held.isOpen() ? fstat(held.get(), &status) == 0 : stat(path.c_str(), &status) == 0;
    if (!there) {
        m_stamps.emplace(path, std::nullopt);
        return;
    }
    if (held.isOpen())
        ++m_heldCount;
    m_stamps.emplace(path, Noted{std::move(held), StampOf(status)});
}

SourceStamps::Judgement SourceStamps::Judge(const std::string& path, const Noted& noted)
{
    struct stat now { };
    if (stat(path.c_str(), &now) != 0)
        return Judgement::Removed;
    Stamp expected = noted.stamp;
    if (noted.held.isOpen()) {
        // The held file's own number, which the path names as long as it names that file.
        struct stat held { };
        if (fstat(noted.held.get(), &held) != 0)
            return Judgement::Changed;
        std::get<0>(expected) = held.st_dev;
        std::get<1>(expected) = held.st_ino;
    }
    return StampOf(now) == expected ? Judgement::Same : Judgement::Changed;
}

std::optional<std::string> SourceStamps::change(const std::string& path, std::string_view what,
                                                std::string_view during) const
{
    const auto noted = m_stamps.find(path);
    if (noted == m_stamps.end() || !noted->second)
        return std::nullopt;
    const Judgement judgement = Judge(path, *noted->second);
    if (judgement == Judgement::Same)
        return std::nullopt;
    const std::string named = "the " + std::string(what) + " \"" + path + "\" ";
    return named + (judgement == Judgement::Changed ? "changed " : "was removed ") + std::string(during);
}

bool SourceStamps::unchanged(const std::string& path) const
{
    const auto noted = m_stamps.find(path);
    return noted != m_stamps.end() && noted->second && Judge(path, *noted->second) == Judgement::Same;
}
