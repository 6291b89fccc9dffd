#pragma once

#include "platform/Process.h"
#include "tests/support/TemporaryFolder.h"

#include <string>

// A PulseAudio server of the test's own, whose one device is a null sink, listening on a
// socket in a folder of its own. The test's process finds it through PULSE_SERVER, which
// start() sets before the sound library first looks; the programs it starts inherit it.
// Stopped with the object.
class PrivateSoundServer {
public:
    PrivateSoundServer() = default;
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // Starts it (again, on the same socket) and waits until it answers; false, with why(),
    // when this machine cannot run one.
    bool start();
    // Ends it as a crash does, at once.
    void kill();
    // Unloads the null sink: the only device goes, and every stream on it is killed.
    bool removeSink();
    // Loads a null sink again: a device is there again.
    bool addSink();
    const std::string& why() const { return m_why; }

private:
    bool pactl(const std::vector<std::string>& arguments);

    TemporaryFolder m_folder;
    ChildProcess m_server;
    std::string m_why;
};
