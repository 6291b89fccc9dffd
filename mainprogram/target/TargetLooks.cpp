#include "mainprogram/target/TargetLooks.h"

#include "mainprogram/target/OutputTargetList.h"

#include <QMetaObject>

#include <mutex>
#include <thread>
#include <utility>

struct TargetLooks::Shared {
    std::mutex mutex;
    TargetLooks* looks; // none once the looks are gone
    std::uint64_t newest = 0; // the ticket of the look whose answer is wanted
};

TargetLooks::TargetLooks(QObject* parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
{
    m_shared->looks = this;
}

TargetLooks::~TargetLooks()
{
    // An answer already posted goes with this object's posted events.
    const std::lock_guard lock(m_shared->mutex);
    m_shared->looks = nullptr;
}

void TargetLooks::checkTypedPath(const std::string& typed, bool imageAllowed)
{
    const TypedLook look{typed, imageAllowed};
    if (m_typedOut == look)
        return;
    m_typedOut = look;
    ask([this, look] {
        const TargetPathCheck check = CheckTargetPath(look.typed, look.imageAllowed);
        // Runs on the window's thread, while this object lives.
        return [this, look, check] {
            m_typedOut.reset();
            emit typedPathChecked(look.typed, look.imageAllowed, check);
        };
    });
}

std::optional<std::string> TargetLooks::typedPathOut() const
{
    if (!m_typedOut)
        return std::nullopt;
    return m_typedOut->typed;
}

void TargetLooks::lookAtImage(const std::string& image)
{
    m_typedOut.reset();
    ask([this, image] {
        const bool there = OutputTargetList::ImageThere(image);
        return [this, image, there] { emit imageLooked(image, there); };
    });
}

void TargetLooks::forget()
{
    m_typedOut.reset();
    const std::lock_guard lock(m_shared->mutex);
    ++m_shared->newest;
}

void TargetLooks::ask(std::function<std::function<void()>()> look)
{
    std::uint64_t ticket = 0;
    {
        const std::lock_guard lock(m_shared->mutex);
        ticket = ++m_shared->newest;
    }
    std::thread([shared = m_shared, ticket, look = std::move(look)] {
        std::function<void()> answer = look();
        const std::lock_guard lock(shared->mutex);
        if (!shared->looks || shared->newest != ticket)
            return;
        QMetaObject::invokeMethod(
            shared->looks,
            [shared, ticket, answer = std::move(answer)] {
                // forget() or a newer look may have come while the answer was posted.
                if (shared->newest == ticket)
                    answer();
            },
            Qt::QueuedConnection);
    }).detach();
}
