/*
 * Waits in a local event loop that either the player's opened signal or a timer quits.
 */
#include "media/tests/OpenedPlayer.h"

#include "media/PreviewPlayer.h"
#include "tests/support/HangLimit.h"

#include <QEventLoop>
#include <QTimer>

#include <optional>

MediaError OpenAndWait(PreviewPlayer& player, const std::string& path)
{
    std::optional<MediaError> result;
    QEventLoop loop;
    // With the loop as context, the connection ends on return, so a late signal cannot reach these
    // locals.
    QObject::connect(&player, &PreviewPlayer::opened, &loop, [&result, &loop](int error) {
        result = MediaError(error);
        loop.quit();
    });
    QTimer::singleShot(HangLimitMs(30000), &loop, &QEventLoop::quit);
    player.openSourceFile(path);
    loop.exec();
    return result.value_or(MediaError::TimedOut);
}
