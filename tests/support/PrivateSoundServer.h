#pragma once

#include "platform/Process.h"
#include "tests/support/TemporaryFolder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class PrivateSoundServer;

// While it lives, the server stands stopped as one in a debugger, or a frozen daemon: it keeps
// its connections and answers nothing. It goes on when this goes, however the test ends.
class [[nodiscard]] StoppedSoundServer {
public:
    explicit StoppedSoundServer(PrivateSoundServer& server);
    ~StoppedSoundServer();
    StoppedSoundServer(const StoppedSoundServer&) = delete;
    StoppedSoundServer& operator=(const StoppedSoundServer&) = delete;

private:
    PrivateSoundServer& m_server;
};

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
    // What the server reports of its device and of the one stream on it, in seconds: the
    // device's configured latency, and what the stream's buffer holds ahead of the device.
    // None while no stream plays, or the server does not answer.
    struct Latencies {
        double deviceSeconds = 0;
        double streamBufferSeconds = 0;
    };
    std::optional<Latencies> latencies();
    // Records what its device plays, as 44.1 kHz stereo 16-bit, until the object goes.
    // A recording asks the device for a short latency of its own.
    bool startRecording();
    // Interleaved stereo samples, as far as the recording has come.
    std::vector<int16_t> recorded() const;
    const std::string& why() const { return m_why; }

private:
    friend class StoppedSoundServer;
    // SIGSTOP and SIGCONT to a server that still runs.
    void signal(int signalNumber);
    bool pactl(const std::vector<std::string>& arguments);

    TemporaryFolder m_folder;
    ChildProcess m_server;
    ChildProcess m_recorder;
    std::string m_why;
};
