#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// A file of the system (of /etc, /proc, /var) and the bytes a process is to find there instead.
struct SystemFileStandIn {
    std::filesystem::path system;
    std::string bytes;
};

// /proc/stat as the kernel tells it when this boot began that many seconds from now (a time
// after a scene's changes makes them older than this boot).
SystemFileStandIn BootBeganSecondsFromNow(long seconds);
// A machine without a machine id, as some containers are.
std::vector<SystemFileStandIn> NoMachineId();

// The text (a process mark, or a name or bytes that hold one of this boot) with this boot's
// letters made another boot's of this host: an earlier boot of this machine, or a copy of it
// (a cloned system keeps the machine id) that runs now.
std::string OfAnotherBoot(std::string text);

// How steps ran where system files showed other bytes.
struct StandInRun {
    bool mounted = false; // false: the stand-ins could not be mounted (no root); whyNot says why
    std::string whyNot;
    bool stepsDone = false; // the steps returned true
};

// Runs steps in a child process that finds each stand-in's bytes at its system file, bound
// there in a mount namespace of the child's own: every other process, this one included, finds
// the machine's files, and tests run side by side. The processes the steps start find the
// stand-ins too. A system file that is not there stays away. Mounting needs root.
StandInRun RunWithSystemFilesAs(const std::vector<SystemFileStandIn>& standIns, const std::function<bool()>& steps);
