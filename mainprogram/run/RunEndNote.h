#pragma once

#include "mainprogram/run/EarlierDvdBuilds.h"
#include "mainprogram/run/SlideshowGaps.h"

#include <string>
#include <utility>
#include <vector>

class WorkerJob;

// Why a worker failed, for a message: its own reason, or how it ended without one.
std::string WorkerFailureReason(const WorkerJob& job);

// What the message at a run's end names beside how it ended: the titles and menu pages that
// failed, and the files the run went on without or that changed under it.
class RunEndNote {
public:
    // what names the part ("title \"<name>\"", "menu page <n>"); why ends the line.
    void noteFailure(const std::string& what, const std::string& why);
    void noteFailure(const std::string& what, const WorkerJob& job);
    bool hasFailures() const { return !m_failures.empty(); }
    // Every failure on a line of its own, in the order they came.
    std::string failuresText() const;

    // The pictures and the music a converted slideshow was made without.
    void noteGaps(const SlideshowGaps& gaps);
    // The page's music that its worker named as unread, by the run's own path, once for all pages.
    void noteUnreadableMenuMusic(const WorkerJob& job, const std::string& music);
    // A file of the menu that was missing at Start or changed since; music already named as
    // unread is not named again.
    void noteChangedMenuFile(const std::string& path);
    // Adds to detail each list of files noted, under its heading.
    void appendNamedFiles(std::string& detail) const;

    // What Start found of the DVDs of runs the program's end cut short; said at every end.
    void noteEarlierDvds(EarlierDvdBuilds earlier) { m_earlierDvds = std::move(earlier); }
    // Adds to detail the folders Start finished, made visible or could not remove.
    void appendEarlierDvds(std::string& detail) const;

private:
    std::vector<std::string> m_failures;
    std::vector<std::string> m_unreadablePictures;
    std::vector<std::string> m_unreadableMusic;
    std::vector<std::string> m_unreadableMenuMusic;
    std::vector<std::string> m_changedMenuFiles;
    EarlierDvdBuilds m_earlierDvds;
};

// Adds to detail the label folder a run that did not complete left because it holds files
// the run did not make.
void AppendKeptFolder(std::string& detail, const std::string& folder);
