/*
 * Collects, while a run goes on, what its closing message has to name, and turns it into text at
 * the end. The note methods only fill lists; nothing is worded until failuresText(),
 * appendNamedFiles() or appendEarlierDvds() reads them, and reading clears nothing. The append
 * functions share one helper that adds a headed block to the caller's text, so they can be called
 * one after another on the same string.
 */
#include "mainprogram/run/RunEndNote.h"

#include "common/UnreadableMusicLine.h"
#include "jobs/WorkerJob.h"

#include <algorithm>

namespace {

// Compares the spelling only: two paths to one file count as different.
bool Holds(const std::vector<std::string>& paths, const std::string& path)
{
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

void AppendNamedFiles(std::string& detail, const std::string& heading, const std::vector<std::string>& paths)
{
    // An empty list leaves no heading behind. Otherwise a blank line parts the block from earlier
    // text: "Stopped." becomes "Stopped.", an empty line, the heading, then one path per line.
    if (paths.empty())
        return;
    detail += (detail.empty() ? "" : "\n\n") + heading;
    for (const std::string& path : paths)
        detail += "\n" + path;
}

} // namespace

std::string WorkerFailureReason(const WorkerJob& job)
{
    // Asked first, so a hung worker is reported as hung even if it also gave a reason.
    if (job.outcome() == WorkerOutcome::Hung)
        return "the worker stopped answering";
    return job.failureReason().empty() ? "the worker failed without giving a reason" : job.failureReason();
}

void RunEndNote::noteFailure(const std::string& what, const std::string& why)
{
    m_failures.push_back(what + ": " + why);
}

void RunEndNote::noteFailure(const std::string& what, const WorkerJob& job)
{
    noteFailure(what, WorkerFailureReason(job));
}

std::string RunEndNote::failuresText() const
{
    std::string text;
    // The break goes before each line but the first, so the text ends without one and is empty
    // when nothing failed.
    for (const std::string& failure : m_failures)
        text += (text.empty() ? "" : "\n") + failure;
    return text;
}

void RunEndNote::noteGaps(const SlideshowGaps& gaps)
{
    // Duplicates stay: a picture missing from two slideshows is listed twice.
    m_unreadablePictures.insert(m_unreadablePictures.end(), gaps.pictures.begin(), gaps.pictures.end());
    if (gaps.music)
        m_unreadableMusic.push_back(*gaps.music);
}

void RunEndNote::noteUnreadableMenuMusic(const WorkerJob& job, const std::string& music)
{
    // A page without music has nothing to name, and music already noted spares the search through
    // the worker's output.
    if (music.empty() || Holds(m_unreadableMenuMusic, music))
        return;
    const auto& lines = job.standardError().lines();
    if (std::any_of(lines.begin(), lines.end(),
                    [](const std::string& line) { return IsUnreadableMusicLine(MusicOwner::MenuPage, line); }))
        m_unreadableMenuMusic.push_back(music);
}

void RunEndNote::noteChangedMenuFile(const std::string& path)
{
    // Sees only the music noted so far, so a page's unread music must be noted before its changed
    // files, or the path appears under both headings.
    if (!Holds(m_unreadableMenuMusic, path))
        m_changedMenuFiles.push_back(path);
}

void RunEndNote::appendNamedFiles(std::string& detail) const
{
    AppendNamedFiles(detail,
                     "These pictures could not be read; their slideshows show black or the picture before in "
                     "their place:",
                     m_unreadablePictures);
    AppendNamedFiles(detail, "This music could not be read; its slideshows are silent:", m_unreadableMusic);
    AppendNamedFiles(
        detail, "This music of the DVD menu could not be read; its pages are made without it:", m_unreadableMenuMusic);
    AppendNamedFiles(detail,
                     "These files of the DVD menu were missing or changed while its pages were made; the menu "
                     "may lack them:",
                     m_changedMenuFiles);
}

void RunEndNote::appendEarlierDvds(std::string& detail) const
{
    AppendNamedFiles(detail,
                     "The program ended while an earlier run moved its DVD into these folders; the DVD was made whole "
                     "there:",
                     m_earlierDvds.finished());
    AppendNamedFiles(detail,
                     "The program ended while an earlier run moved its DVD, and that DVD could not be made whole; "
                     "the part that had not moved is in these folders, and what is beside them was left as it is:",
                     m_earlierDvds.rests());
    AppendNamedFiles(detail,
                     "The program ended during earlier runs that left these folders; they could not be removed:",
                     m_earlierDvds.kept());
}

void AppendKeptFolder(std::string& detail, const std::string& folder)
{
    // A list of one, to get the same spacing as the other blocks.
    AppendNamedFiles(detail, "This folder was kept; it holds files this run did not make:", {folder});
}
