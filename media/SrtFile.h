#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// What SrtFile::load() found at its path.
enum class SrtFileState {
    Read, // the cues are read; a file without any gives none
    Missing, // nothing stands at the path
    Refused, // no regular file, larger than any subtitle file, or unreadable: nothing is read
};

// One subtitle of a SubRip file: its text shows from startMs up to, not including, endMs.
struct SrtCue {
    int64_t startMs = 0;
    int64_t endMs = 0;
    QString text; // lines joined by '\n', markup tags removed
};

// A SubRip (.srt) subtitle file: numbered blocks of a time line
// "00:01:02,500 --> 00:01:04,000" and text lines, separated by blank lines. The text is
// UTF-16 (LE or BE, with its mark or without), UTF-8 (with its mark or without), or
// Windows-1252 for bytes that are neither. A time before 0 is 0. Blocks without a readable
// time line (hours of more than six digits, minutes or seconds past 59, or more than three
// digits of milliseconds included), without text, or that end before they start are passed
// over.
class SrtFile {
public:
    // A film's SubRip file holds some hundred KiB; a larger file is no subtitle file, and
    // a device or pipe named as one would never end.
    static constexpr qint64 kLargestFileBytes = 4 * 1024 * 1024;

    SrtFileState load(const std::string& path);
    void parse(const QByteArray& bytes);

    const std::vector<SrtCue>& cues() const { return m_cues; }

private:
    std::vector<SrtCue> m_cues;
};
