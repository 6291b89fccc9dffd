#pragma once

#include "mainprogram/target/TargetPathCheck.h"
#include "platform/SideTasks.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>

// The output list's looks at disks for the window, each a side task of its own: the check of a
// typed path and the look whether the image to be made is there. A disk that stalls holds up
// the answer, never the window. Answers come on the window's thread, the newest look's only:
// one that a newer look or forget() overtook, or that came after this object went, is dropped.
class TargetLooks : public QObject {
    Q_OBJECT
public:
    explicit TargetLooks(QObject* parent = nullptr);
    TargetLooks(const TargetLooks&) = delete;
    TargetLooks& operator=(const TargetLooks&) = delete;

    // CheckTargetPath of the typed text; typedPathChecked() brings it. The same check already
    // out is not asked again.
    void checkTypedPath(const std::string& typed, bool imageAllowed);
    // The typed text whose check is out.
    std::optional<std::string> typedPathOut() const;
    // OutputTargetList::ImageThere of the image; imageLooked() brings it.
    void lookAtImage(const std::string& image);
    // The looks out are answered no more.
    void forget();

signals:
    void typedPathChecked(const std::string& typed, bool imageAllowed, const TargetPathCheck& check);
    void imageLooked(const std::string& image, bool there);

private:
    struct TypedLook {
        std::string typed;
        bool imageAllowed = false;
        bool operator==(const TypedLook&) const = default;
    };
    // The look runs beside the window's thread and gives what its answer does there.
    void ask(std::function<std::function<void()>()> look);

    std::optional<TypedLook> m_typedOut;
    SideTask m_look; // the newest; its answer is the one wanted
};
