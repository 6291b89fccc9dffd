#include "mainprogram/run/SourceStamps.h"

#include <sys/stat.h>

std::optional<SourceStamps::Stamp> SourceStamps::StampOf(const std::string& path)
{
    struct stat status { };
    if (stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return Stamp{status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

void SourceStamps::note(const std::string& path)
{
    m_stamps[path] = StampOf(path);
}

std::optional<std::string> SourceStamps::change(const std::string& path, std::string_view what,
                                                std::string_view during) const
{
    const auto noted = m_stamps.find(path);
    if (noted == m_stamps.end() || !noted->second)
        return std::nullopt;
    const std::optional<Stamp> now = StampOf(path);
    if (now == noted->second)
        return std::nullopt;
    const std::string named = "the " + std::string(what) + " \"" + path + "\" ";
    return named + (now ? "changed " : "was removed ") + std::string(during);
}

bool SourceStamps::unchanged(const std::string& path) const
{
    const auto noted = m_stamps.find(path);
    return noted != m_stamps.end() && noted->second && StampOf(path) == noted->second;
}
