/*
 * Runs each load as a side task and emits loaded() only when there is a new picture. load() copies
 * everything the task needs into it, so the static Load() touches no member. Load() first compares
 * the file's version with the held picture, and decodes only on a difference, checking for a stop
 * between the costly steps.
 */
#include "controls/PictureLoader.h"

#include "controls/helpers/ImageFile.h"

#include <QString>

#include <utility>

PictureLoader::PictureLoader(PictureBound bound, PictureBound standInBound, QObject* parent)
    : QObject(parent)
    , m_bound(bound)
    , m_standInBound(standInBound)
{
}

PictureLoader::~PictureLoader() = default;

void PictureLoader::load(const std::string& path, QSize size, const Picture& held, const std::string& standIn)
{
    // Counted up here and down by the task itself; the shared pointer keeps the counter alive for
    // a task that outlasts the loader.
    ++*m_underWay;
    // A newer load drops what the one before would hand.
    m_load = SideTasks::StartFor<std::optional<Picture>>(
        this,
        [underWay = m_underWay, asked = Picture{path, size, std::nullopt, standIn, QImage()}, held, bound = m_bound,
         standInBound = m_standInBound](std::stop_token stop) {
            std::optional<Picture> picture = Load(stop, asked, held, bound, standInBound);
            --*underWay;
            return picture;
        },
        [this](std::optional<Picture> picture) {
            if (picture)
                emit loaded(*picture);
        });
}

void PictureLoader::forget()
{
    m_load.stop();
}

int PictureLoader::loadsUnderWay() const
{
    return *m_underWay;
}

std::optional<PictureLoader::Picture> PictureLoader::Load(const std::stop_token& stop, Picture asked,
                                                          const Picture& held, PictureBound bound,
                                                          PictureBound standInBound)
{
    if (stop.stop_requested())
        return std::nullopt;
    // The version is read before the decode: a file rewritten in between is kept under its older
    // version, so a later load sees a difference and decodes again.
    asked.version = FileVersionOf(asked.path);
    // Another stand-in matters only where it shows.
    const bool changed = asked.path != held.path || asked.size != held.size || asked.version != held.version
        || (!asked.version && asked.standIn != held.standIn);
    if (!changed)
        return std::nullopt;
    // A newer load asked while this one looked needs no decode of this one.
    if (!stop.stop_requested())
        asked.image = LoadImageFile(QString::fromStdString(asked.path), bound, asked.size);
    if (asked.image.isNull() && !asked.standIn.empty() && !stop.stop_requested())
        asked.image = LoadImageFile(QString::fromStdString(asked.standIn), standInBound, asked.size);
    if (stop.stop_requested())
        return std::nullopt;
    return asked;
}
