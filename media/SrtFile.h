#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// One subtitle of a SubRip file: its text shows from startMs up to, not including, endMs.
struct SrtCue {
    int64_t startMs = 0;
    int64_t endMs = 0;
    QString text;  // lines joined by '\n', markup tags removed
};

// A SubRip (.srt) subtitle file: numbered blocks of a time line
// "00:01:02,500 --> 00:01:04,000" and text lines, separated by blank lines. The text is
// UTF-8, or Windows-1252 for bytes that are not. Blocks without a readable time line,
// without text, or that end before they start are passed over.
class SrtFile {
public:
    // False when the file cannot be read; a readable file without cues gives true.
    bool load(const std::string& path);
    void parse(const QByteArray& bytes);

    const std::vector<SrtCue>& cues() const { return m_cues; }

private:
    std::vector<SrtCue> m_cues;
};
