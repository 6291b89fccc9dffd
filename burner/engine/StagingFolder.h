#pragma once

#include <string>

struct EngineFileNode;

// A temporary folder that mirrors a file-node tree: a folder for every directory node
// and a link to its source for every file node, so the file-system tool sees the tree
// under the names it has on the disc. Removed with its links when the object goes.
class StagingFolder {
public:
    // Made inside tempFolder; empty: the system's temporary folder.
    explicit StagingFolder(std::string tempFolder);
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    // The root node's entries become the folder's entries. False with error() on failure.
    bool Build(const EngineFileNode& root);
    const std::string& path() const { return m_path; }
    int error() const { return m_error; }

private:
    bool AddEntries(const EngineFileNode& directory, const std::string& folder);

    std::string m_tempFolder;
    std::string m_path;
    int m_error = 0;
};
