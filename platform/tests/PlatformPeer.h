#pragma once

#include "tests/support/HangLimit.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

// The peer program the platform tests start: argv[1] is its whole command line, a verb
// and blank-separated words.
//   "exit <code>"              ends with that exit code
//   "sleep <ms>"               sleeps, then ends with 0
//   "ignoreterm <ms>"          ignores SIGTERM, writes "ready\n" to stdout, sleeps
//   "echo <text>"              writes <text> to stdout, then a NUL and each further argument
//   "talk <ms>"                writes each further argument after a pause of <ms>: one
//                              beginning "out:" to stdout, one beginning "err:" to stderr,
//                              without that beginning
//   "nostreams"                closes its standard streams, starts a program that does not
//                              exist and ends with 0 when that start fails
//   "spawn <ms>"               starts a peer that sleeps <ms> and ends with this one's
//                              starting thread, writes its pid in ten digits and "\n", sleeps
//   "create <block> <size>"    creates the block, sets ready, waits for go, closes it
//   "add <block> <count>"      opens the block, adds 1 to ready, waits for go, adds count
//                              times 1 to total
//   "lock <name>"              takes the named lock (waiting for it), writes "locked\n",
//                              and holds it while it sleeps; writes why and a newline
//                              when the lock cannot be its own
//   "stucktask <code>"         starts a side task that never returns, writes "started\n"
//                              and returns <code> from main
//   "writemarked <path>"       writes its process mark and "\n", then, once "<path>.go" is
//                              there, writes 4096 bytes to path by WriteMarkedWholeFile
//   "requests <mode> <name>"   takes the requests to end on a thread of its own (those no loop
//                              took end it after kPeerUntakenRequestLimit), its end writing
//                              "saved\n" first, holds a block and a lock of the name, writes
//                              "ready\n" and: "noloop" sleeps; "held" makes a listener whose
//                              loop never runs, and sleeps; "loop" runs a listener's loop and,
//                              on a request, writes "taken\n" and ends by exit(0); "stucksave"
//                              sleeps, its end's saving never returning
constexpr char kPeerProgramName[] = "QvPlatformPeer";
// The exit code of "create" and "add" when they have no block.
constexpr int kPeerExitNoBlock = 4;
// The exit code of "lock" when it has no lock.
constexpr int kPeerExitNoLock = 6;
// How long "requests" lets a request wait for a loop that does not take it.
constexpr std::chrono::milliseconds kPeerUntakenRequestLimit{500};

// The start of every block the peer creates or adds to.
struct PeerBlock {
    std::int32_t ready;
    std::int32_t go;
    std::int64_t total;
};
static_assert(sizeof(PeerBlock) == 16);

// The sizes of the blocks the platform tests make: whole multiples of 8 bytes up to 4096.
inline constexpr std::size_t kPeerBlockUnit = 8;
inline constexpr std::size_t kPeerBlockMaxUnits = 4096 / kPeerBlockUnit;

// Polls until the condition holds; false when the hang limit of timeoutMs passed first.
template <typename Condition> bool WaitUntil(Condition condition, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + HangLimit(std::chrono::milliseconds(timeoutMs));
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Reads from a pipe until its writers are gone or maximum bytes have come.
inline std::string ReadFromPipe(int descriptor, std::size_t maximum)
{
    std::string bytes;
    char buffer[4096];
    while (bytes.size() < maximum) {
        const ssize_t count = read(descriptor, buffer, std::min(sizeof(buffer), maximum - bytes.size()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
}
