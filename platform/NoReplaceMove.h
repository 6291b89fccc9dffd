#pragma once

#include "platform/DiskFull.h"

#include <string>
#include <vector>

// Moves a file or a folder to a new name in a folder, never over anything that is there, on
// every disk that can hold it, and never by a copy. A rename that refuses to replace comes
// first. A disk that refuses that flag (FUSE file systems served by libfuse 2, NFS) gets the
// new name made first, as an empty folder or file of the move's own (which fails on a name
// that is there), and the plain rename over it: a rename replaces only an empty folder, so
// anything put into that folder meanwhile stops it; a disk too full to make that folder takes
// the rename onto the free name; a full FAT through fusefat says EPERM, leaves a name that
// holds nothing (which goes), and empties a folder it renames, so there only an empty folder
// takes the free name. Where the disk renames no folder over
// another (FAT through fusefat), the made folder takes each entry the same way, and a move
// that fails part way takes back what had moved.
struct MoveResult {
    int error = 0; // 0 when it moved, else the system's error number of what failed: EEXIST
                   // when the new name was there
    // The folder the move made under the new name was given something else meanwhile; it
    // stays, with what was put into it.
    bool madeFolderTaken = false;
    // A folder's move failed part way and what had moved could not go back: part of the
    // folder is under each name.
    bool split = false;
    // Why the move failed, judged at the disk moved onto: a disk with no room left is full
    // whatever the error's number says.
    WriteFailure failure;
};
MoveResult MoveWithoutReplacing(int fromFolder, const char* name, int toFolder, const char* newName);

// The order in which a folder's entries move one by one where the disk renames no folder over
// another: a DVD's VIDEO_TS.* files after its titles' VTS_*, so that under the new name a
// player finds the DVD only once its titles are there.
void SortInEntryMoveOrder(std::vector<std::string>& names);
