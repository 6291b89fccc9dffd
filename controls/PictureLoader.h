#pragma once

#include "controls/helpers/PictureBound.h"
#include "platform/FileVersion.h"
#include "platform/SideTasks.h"

#include <QImage>
#include <QObject>
#include <QSize>

#include <atomic>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

// Looks at an image file and decodes it at the size it is shown at, beside the window's thread:
// a disk that stalls holds up only its own picture. Each load is a side task of its own, so a
// newer file on another disk shows while an older one waits. Only the newest load's picture is
// handed over, on the loader's thread, and none once the loader is gone. A file and its stand-in
// are decoded within the bounds the loader was made with.
class PictureLoader : public QObject {
    Q_OBJECT
public:
    struct Picture {
        std::string path;
        QSize size;
        std::optional<FileVersion> version; // of the file as it was looked at; none when missing
        std::string standIn; // the file whose picture shows when this one gives none
        QImage image; // null when neither file holds a picture
    };

    PictureLoader(PictureBound bound, PictureBound standInBound, QObject* parent = nullptr);
    // Waits for no disk: a load under way ends when its disk answers, and hands nothing.
    ~PictureLoader() override;
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // Loads the file at `size`, or `standIn` when the file is missing or holds no picture, unless
    // it is still the version `held` was decoded from at that size (and still missing with the
    // same stand-in): then nothing is handed. What earlier loads would hand is dropped.
    void load(const std::string& path, QSize size, const Picture& held, const std::string& standIn = {});
    // Drops what the loads under way would hand.
    void forget();
    // The loads whose work has not ended, those dropped included.
    int loadsUnderWay() const;

signals:
    void loaded(const PictureLoader::Picture& picture);

private:
    // The picture to hand over; nullopt when it is the one held, or a newer load came.
    static std::optional<Picture> Load(const std::stop_token& stop, Picture asked, const Picture& held,
                                       PictureBound bound, PictureBound standInBound);

    const PictureBound m_bound;
    const PictureBound m_standInBound;

    std::shared_ptr<std::atomic<int>> m_underWay = std::make_shared<std::atomic<int>>(0);
    SideTask m_load; // the newest
};
