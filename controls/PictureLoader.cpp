#include "controls/PictureLoader.h"

#include "controls/helpers/ImageFile.h"

#include <QMetaObject>
#include <QString>

#include <mutex>
#include <thread>
#include <utility>

struct PictureLoader::Shared {
    std::mutex mutex;
    PictureLoader* loader; // none once the loader is gone
    std::uint64_t newest = 0; // the ticket whose picture is wanted
    int underWay = 0;
};

PictureLoader::PictureLoader(QObject* parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
{
    m_shared->loader = this;
}

PictureLoader::~PictureLoader()
{
    // A picture already posted goes with this object's posted events.
    const std::lock_guard lock(m_shared->mutex);
    m_shared->loader = nullptr;
}

void PictureLoader::load(const std::string& path, QSize size, const Picture& held, const std::string& standIn)
{
    std::uint64_t ticket = 0;
    {
        const std::lock_guard lock(m_shared->mutex);
        ticket = ++m_shared->newest;
        ++m_shared->underWay;
    }
    std::thread(Load, m_shared, ticket, Picture{path, size, std::nullopt, standIn, QImage()}, held).detach();
}

void PictureLoader::forget()
{
    const std::lock_guard lock(m_shared->mutex);
    ++m_shared->newest;
}

int PictureLoader::loadsUnderWay() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->underWay;
}

void PictureLoader::Load(const std::shared_ptr<Shared>& shared, std::uint64_t ticket, Picture asked,
                         const Picture& held)
{
    const auto wanted = [&shared, ticket] {
        const std::lock_guard lock(shared->mutex);
        return shared->loader && shared->newest == ticket;
    };
    bool changed = false;
    if (wanted()) {
        asked.version = FileVersionOf(asked.path);
        // Another stand-in matters only where it shows.
        changed = asked.path != held.path || asked.size != held.size || asked.version != held.version
            || (!asked.version && asked.standIn != held.standIn);
        // A newer load asked while this one looked needs no decode of this one.
        if (changed && wanted())
            asked.image = LoadImageFile(QString::fromStdString(asked.path), asked.size);
        if (changed && asked.image.isNull() && !asked.standIn.empty() && wanted())
            asked.image = LoadImageFile(QString::fromStdString(asked.standIn), asked.size);
    }
    const std::lock_guard lock(shared->mutex);
    --shared->underWay;
    if (changed && shared->loader && shared->newest == ticket) {
        PictureLoader* loader = shared->loader;
        QMetaObject::invokeMethod(
            loader, [loader, picture = std::move(asked)] { emit loader->loaded(picture); }, Qt::QueuedConnection);
    }
}
