#pragma once

#include "controls/PictureLoader.h"

#include <QImage>
#include <QObject>
#include <QSize>

#include <map>
#include <memory>
#include <string>
#include <tuple>

// Pictures of image files, each decoded once per size beside the window's thread by a loader of
// its own, and kept: a paint takes what is ready and asks for the rest, and pictureReady() says
// when more is. A disk that stalls holds up only its own pictures. Files and the stand-in are
// decoded within the bounds the cache was made with.
class PictureCache : public QObject {
    Q_OBJECT
public:
    PictureCache(PictureBound bound, PictureBound standInBound, QObject* parent = nullptr);
    ~PictureCache() override;

    // The file's picture at `size`, or the stand-in's when the file is missing or holds none;
    // null until it has come. One cache takes one stand-in.
    const QImage* picture(const std::string& path, QSize size, const std::string& standIn);
    // The file may have been written again: its next picture() looks at it, and a new version
    // replaces what is kept once it is decoded.
    void lookAgain(const std::string& path);
    // Drops what is kept of the file, and what its loads under way would hand.
    void forget(const std::string& path);
    void clear();

signals:
    // A picture was decoded.
    void pictureReady(const std::string& path, QSize size);

private:
    using Key = std::tuple<std::string, int, int>; // path, width, height
    struct Entry {
        std::unique_ptr<PictureLoader> loader;
        PictureLoader::Picture shown;
        bool asked = false;
    };

    const PictureBound m_bound;
    const PictureBound m_standInBound;
    std::map<Key, Entry> m_entries;
};
