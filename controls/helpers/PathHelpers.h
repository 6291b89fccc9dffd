#pragma once

#include <QString>

#include <string>

// $HOME, or the user's home folder of the password file when it is not set.
std::string HomeFolder();

// Whether EmptyFolder may work on folder: it exists and, resolved to its real path,
// is neither "/", a folder of fewer than two components, nor the home folder, the
// program folder or a folder that holds either of them.
bool CanEmptyFolder(const std::string& folder);

// Deletes the folder's contents and keeps the folder. Entries whose names begin with
// a dot stay; symbolic links are removed as links, never followed. The first failed
// deletion stops all further deleting and makes the result false. A folder refused
// by CanEmptyFolder gives false and nothing is deleted.
bool EmptyFolder(const std::string& folder);

// Shortens a file name for display: the first (maxLength - 10) characters, "..." and
// the extension from the last dot on; without a dot the first (maxLength - 8)
// characters and "...". Names of at most maxLength characters stay as they are.
void EllipsizeFileName(QString& name, int maxLength);
