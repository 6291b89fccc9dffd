#pragma once

#include <string>

struct EngineFileNode;

// The folder the file-system tool reads a file-node tree from, so it sees the tree under the
// names it has on the disc. A tree read from one folder that still holds just that tree is
// read there, and nothing is made: the temp folder's disk needs to take no link (FAT and exFAT
// take none). Any other tree is mirrored in a temporary folder: a folder for every directory
// node and a link to its source for every file node, removed with its links when the object goes.
class StagingFolder {
public:
    // Made inside tempFolder; empty: the system's temporary folder.
    explicit StagingFolder(std::string tempFolder);
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    // The root node's entries become the folder's entries. False with error() on failure;
    // EOPNOTSUPP where the temp folder's disk takes no link at all.
    bool Build(const EngineFileNode& root);
    const std::string& path() const { return m_path; }
    int error() const { return m_error; }

private:
    bool AddEntries(const EngineFileNode& directory, const std::string& folder);

    std::string m_tempFolder;
    std::string m_path;
    bool m_made = false; // m_path is a folder made here, not the tree's own
    int m_error = 0;
};
