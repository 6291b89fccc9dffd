#include "tests/support/PrivateSoundServer.h"

#include "tests/support/ChildEnvironment.h"
#include "tests/support/HangLimit.h"
#include "tests/support/ToolRun.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

const char kServer[] = "/usr/bin/pulseaudio";
const char kControl[] = "/usr/bin/pactl";
const char kSinkModule[] = "module-null-sink sink_name=qv_test_sink";

} // namespace

PrivateSoundServer::~PrivateSoundServer()
{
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
    std::filesystem::remove(socket, error);
    for (const char* folder : {"home", "runtime"})
        std::filesystem::create_directories(m_folder / folder, error);
    setenv("PULSE_SERVER", ("unix:" + socket.string()).c_str(), 1);
    {
        // Its cookie, its runtime files and its configuration stay in the folder.
        const ChildEnvironment environment({{"HOME", (m_folder / "home").string()},
                                            {"XDG_RUNTIME_DIR", (m_folder / "runtime").string()},
                                            {"XDG_CONFIG_HOME", (m_folder / "home").string()},
                                            {"PULSE_RUNTIME_PATH", (m_folder / "runtime").string()}});
        ProcessSetup setup;
        setup.output = -1;
        if (!m_server.start(kServer,
                            {"--daemonize=no", "-n", "--exit-idle-time=-1", "--use-pid-file=false",
                             "--disable-shm=true", "--log-level=error", std::string("--load=") + kSinkModule,
                             "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket.string()},
                            setup)) {
            m_why = "PulseAudio cannot start: " + m_server.errorText();
            return false;
        }
    }
    const auto limit = std::chrono::steady_clock::now() + HangLimit(std::chrono::milliseconds(10000));
    while (std::chrono::steady_clock::now() < limit) {
        if (!m_server.isRunning()) {
            m_why = "PulseAudio ended at its start (it may refuse to run as this user)";
            return false;
        }
        if (std::filesystem::exists(socket, error) && pactl({"info"}))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    m_why = "PulseAudio did not answer";
    return false;
}

void PrivateSoundServer::kill()
{
    m_server.kill();
    m_server.wait(HangLimitMs(10000));
}

bool PrivateSoundServer::removeSink()
{
    return pactl({"unload-module", "module-null-sink"});
}

bool PrivateSoundServer::addSink()
{
    return pactl({"load-module", "module-null-sink", "sink_name=qv_test_sink"});
}

bool PrivateSoundServer::pactl(const std::vector<std::string>& arguments)
{
    return RunTool(kControl, arguments).succeeded;
}
