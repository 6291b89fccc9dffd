/*
 * Keeps one entry per path and size, each with its own loader. A call of picture() starts a load
 * if the entry has none asked for, and returns what it shows so far; the loader's signal later
 * fills the entry and pictureReady() passes that on. lookAgain() only clears the asked mark, so
 * the old picture keeps showing meanwhile.
 */
#include "controls/PictureCache.h"

#include <climits>

PictureCache::PictureCache(PictureBound bound, PictureBound standInBound, QObject* parent)
    : QObject(parent)
    , m_bound(bound)
    , m_standInBound(standInBound)
{
}

PictureCache::~PictureCache() = default;

const QImage* PictureCache::picture(const std::string& path, QSize size, const std::string& standIn)
{
    const Key key{path, size.width(), size.height()};
    Entry& entry = m_entries[key];
    if (!entry.loader) {
        entry.loader = std::make_unique<PictureLoader>(m_bound, m_standInBound);
        connect(entry.loader.get(), &PictureLoader::loaded, this, [this, key](const PictureLoader::Picture& picture) {
            // The entry is looked up afresh by key, and a result without an entry is dropped.
            const auto found = m_entries.find(key);
            if (found == m_entries.end())
                return;
            found->second.shown = picture;
            emit pictureReady(picture.path, picture.size);
        });
    }
    if (!entry.asked) {
        entry.asked = true;
        entry.loader->load(path, size, entry.shown, standIn);
    }
    return entry.shown.image.isNull() ? nullptr : &entry.shown.image;
}

void PictureCache::lookAgain(const std::string& path)
{
    // INT_MIN sorts before any size, so this lands on the path's first entry.
    for (auto at = m_entries.lower_bound({path, INT_MIN, INT_MIN});
         at != m_entries.end() && std::get<0>(at->first) == path; ++at)
        at->second.asked = false;
}

void PictureCache::forget(const std::string& path)
{
    m_entries.erase(m_entries.lower_bound({path, INT_MIN, INT_MIN}), m_entries.lower_bound({path, INT_MAX, INT_MAX}));
}

void PictureCache::clear()
{
    m_entries.clear();
}
