/*
 * Starts disk checks beside the window's thread and turns their answers into signals. Both kinds
 * share one task slot, so starting either replaces the other, and m_typedOut has to be kept in
 * step with it.
 */
#include "mainprogram/target/TargetLooks.h"

#include "mainprogram/target/OutputTargetList.h"

#include <utility>

TargetLooks::TargetLooks(QObject* parent)
    : QObject(parent)
{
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
            // Cleared before the signal, so a slot can ask for the same text again.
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
    // The new look takes the typed check's slot; left set, this would make checkTypedPath() wait
    // for an answer that never comes.
    m_typedOut.reset();
    ask([this, image] {
        const bool there = OutputTargetList::ImageThere(image);
        return [this, image, there] { emit imageLooked(image, there); };
    });
}

void TargetLooks::forget()
{
    m_typedOut.reset();
    m_look.stop();
}

void TargetLooks::ask(std::function<std::function<void()>()> look)
{
    // A newer look drops the answer of the one before.
    m_look = SideTasks::StartFor<std::function<void()>>(
        this, [look = std::move(look)](std::stop_token) { return look(); },
        [](std::function<void()> answer) { answer(); });
}
