#pragma once

#include "platform/SideTasks.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <string>

class PreviewPlayer;
struct EncodingRecord;
struct SourceItem;

// The subtitles of the title a Play starts, read beside the window's thread: a subtitle file on
// a disk that does not answer holds up neither the Play nor the window. The title plays without
// them until they are read; their overlay then goes to the player, unless a Stop or another
// Play came first. A read that has not answered within the limit is said once (silent()), and
// its subtitles still show if it answers later.
class PreviewSubtitles : public QObject {
    Q_OBJECT
public:
    PreviewSubtitles(PreviewPlayer& player, std::chrono::milliseconds answerLimit, QObject* parent = nullptr);

    // The item's subtitles, laid out for the pictures the record's chain gives its frames;
    // nothing for an item whose subtitles are off. What an earlier read would give is dropped.
    void read(const SourceItem& item, const EncodingRecord& record);
    // A Stop: nothing goes to the player any more.
    void forget();

signals:
    // The read has answered, and the overlay, if the file gave cues, went to the player.
    void answered();
    // The file's disk did not answer within the limit.
    void silent(const std::string& path);

private:
    PreviewPlayer& m_player;
    std::chrono::milliseconds m_answerLimit;
    SideTask m_read;
    QTimer m_limit;
    std::string m_path;
};
