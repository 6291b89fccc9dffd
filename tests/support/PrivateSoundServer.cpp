/*
 * Runs a PulseAudio server with a null sink as a child process, steers it with pactl and captures
 * its sound with parec. start() puts the server's socket in a private folder, names it in
 * PULSE_SERVER and polls until the server answers; pactl and parec get no address as an argument,
 * so they depend on that variable and on start() having come first. The recorder writes raw
 * samples to a file in the same folder, which recorded() can read while it still grows.
 */
#include "tests/support/PrivateSoundServer.h"

#include "tests/support/HangLimit.h"
#include "tests/support/ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {

const char kServer[] = "/usr/bin/pulseaudio";
// Starts the server with its own environment, and becomes it: the server keeps env's process.
const char kEnvironment[] = "/usr/bin/env";
const char kControl[] = "/usr/bin/pactl";
const char kRecorder[] = "/usr/bin/parec";
// The sink's name must stay the same here, in addSink() and in startRecording(), which records
// from its ".monitor" source.
const char kSinkModule[] = "module-null-sink sink_name=qv_test_sink";
const char kRecordingName[] = "recording.raw";

} // namespace

// SIGSTOP cannot be caught or ignored, so the server freezes whatever it is doing while its
// sockets stay open. The server object is kept by reference and must outlive this one.
StoppedSoundServer::StoppedSoundServer(PrivateSoundServer& server)
    : m_server(server)
{
    m_server.signal(SIGSTOP);
}

StoppedSoundServer::~StoppedSoundServer()
{
    m_server.signal(SIGCONT);
}

PrivateSoundServer::~PrivateSoundServer()
{
    // The recorder is a client of the server, so it is stopped first.
    m_recorder.stop(HangLimitMs(2000));
    m_server.stop(HangLimitMs(2000));
}

bool PrivateSoundServer::start()
{
    std::error_code error;
    if (!std::filesystem::exists(kServer, error) || !std::filesystem::exists(kControl, error)) {
        m_why = "PulseAudio is not installed (scripts/install-deps.sh installs it)";
        return false;
    }
    const std::filesystem::path socket = m_folder / "native";
    // A killed server leaves its socket file behind. With the old one gone, the file's presence in
    // the loop below tells of the new server.
    std::filesystem::remove(socket, error);
    for (const char* folder : {"home", "runtime"})
        std::filesystem::create_directories(m_folder / folder, error);
    // Set before the sound library first looks, and left as it is at a restart on the same
    // socket: the player's threads may be reading the environment then.
    const std::string address = "unix:" + socket.string();
    if (const char* set = std::getenv("PULSE_SERVER"); !set || address != set)
        setenv("PULSE_SERVER", address.c_str(), 1);
    // Its cookie, its runtime files and its configuration stay in the folder; they are given to
    // it alone, through env, so this process's environment stays as it is.
    ProcessSetup setup;
    setup.output = -1;
    // With -n the server skips its default script and loads just the two modules named here. It
    // stays in the foreground, so the child's pid is the server's own, and an exit idle time of -1
    // keeps it running without clients. Anonymous access lets clients in without the cookie, which
    // lies in the server's private home.
    if (!m_server.start(kEnvironment,
                        {"HOME=" + (m_folder / "home").string(), "XDG_RUNTIME_DIR=" + (m_folder / "runtime").string(),
                         "XDG_CONFIG_HOME=" + (m_folder / "home").string(),
                         "PULSE_RUNTIME_PATH=" + (m_folder / "runtime").string(), kServer, "--daemonize=no", "-n",
                         "--exit-idle-time=-1", "--use-pid-file=false", "--disable-shm=true", "--log-level=error",
                         std::string("--load=") + kSinkModule,
                         "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket.string()},
                        setup)) {
        m_why = "PulseAudio cannot start: " + m_server.errorText();
        return false;
    }
    const auto limit = std::chrono::steady_clock::now() + HangLimit(std::chrono::milliseconds(10000));
    while (std::chrono::steady_clock::now() < limit) {
        if (!m_server.isRunning()) {
            m_why = "PulseAudio ended at its start (it may refuse to run as this user)";
            return false;
        }
        // The socket can exist before the server serves it, so a full pactl request must succeed
        // too.
        if (std::filesystem::exists(socket, error) && pactl({"info"}))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    m_why = "PulseAudio did not answer";
    return false;
}

void PrivateSoundServer::kill()
{
    // Waits, up to the limit, for the process to go, so that a start() after this does not overlap
    // with it.
    m_server.kill();
    m_server.wait(HangLimitMs(10000));
}

bool PrivateSoundServer::removeSink()
{
    // Unloading by name takes out every instance of the module, so no index from the loading has
    // to be kept.
    return pactl({"unload-module", "module-null-sink"});
}

bool PrivateSoundServer::addSink()
{
    return pactl({"load-module", "module-null-sink", "sink_name=qv_test_sink"});
}

bool PrivateSoundServer::startRecording()
{
    // O_TRUNC makes each recording start empty.
    const int file = open((m_folder / kRecordingName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0) {
        m_why = "the recording's file cannot be made";
        return false;
    }
    ProcessSetup setup;
    setup.output = file;
    // Two channels of 16 bits make a frame of 4 bytes; recorded() counts on this format.
    const bool started = m_recorder.start(
        kRecorder,
        {"--device=qv_test_sink.monitor", "--format=s16le", "--rate=44100", "--channels=2", "--latency-msec=20"},
        setup);
    // Just the recorder needs the file from here on, so it is closed here whether or not the start
    // worked.
    close(file);
    if (!started)
        m_why = "parec cannot start: " + m_recorder.errorText();
    return started;
}

std::vector<int16_t> PrivateSoundServer::recorded() const
{
    std::ifstream file(m_folder / kRecordingName, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Whole frames only, since the recorder may be in the middle of a write: 10 bytes give 10 / 4
    // * 2 = 4 samples, and the last 2 bytes are left out. A missing file gives no samples.
    std::vector<int16_t> samples(bytes.size() / 4 * 2);
    std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return samples;
}

std::optional<PrivateSoundServer::Latencies> PrivateSoundServer::latencies()
{
    const auto listed = [](const char* what) {
        // A failed run or text that is not a JSON array becomes an empty array, which the size
        // check below turns into nullopt.
        const ToolRun run = RunTool(kControl, {"--format=json", "list", what}, ToolText::Output);
        return run.succeeded ? QJsonDocument::fromJson(QByteArray::fromStdString(run.output)).array() : QJsonArray();
    };
    const QJsonArray sinks = listed("sinks");
    const QJsonArray streams = listed("sink-inputs");
    // With several sinks or streams it would be unclear which figures belong together, so exactly
    // one of each is required.
    if (sinks.size() != 1 || streams.size() != 1)
        return std::nullopt;
    // The default of -1 tells a missing field from a real latency of 0.
    const double configuredUSecs = sinks[0].toObject()["latency"].toObject()["configured"].toDouble(-1);
    const double bufferUSecs = streams[0].toObject()["buffer_latency_usec"].toDouble(-1);
    if (configuredUSecs < 0 || bufferUSecs < 0)
        return std::nullopt;
    // Microseconds become seconds: 20000 gives 0.02.
    return Latencies{configuredUSecs / 1e6, bufferUSecs / 1e6};
}

void PrivateSoundServer::signal(int signalNumber)
{
    // The check keeps the signal from going to the pid of a server that has ended. The leading
    // "::" picks the system call over the member kill().
    if (m_server.isRunning())
        ::kill(m_server.pid(), signalNumber);
}

bool PrivateSoundServer::pactl(const std::vector<std::string>& arguments)
{
    return RunTool(kControl, arguments).succeeded;
}
