#pragma once

#include "tests/support/BuildFolders.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <string>

// A private copy of the built program folder in a temporary directory, made of hard
// links (copies across file systems), so tests that run programs work in parallel and
// never touch the build's own folder.
class PrivateProgramFolder {
public:
    PrivateProgramFolder();

    // The folder with a trailing '/'.
    std::string folder() const { return m_temporary.folder(); }
    std::filesystem::path path() const { return m_temporary.path(); }
    std::string program(const std::string& name) const { return folder() + name; }

    // Adds a helper program built beside the tests to the folder.
    void addTestProgram(const std::string& name) const;

private:
    TemporaryFolder m_temporary;
};
