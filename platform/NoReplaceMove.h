#pragma once

// Moves a file or a folder to a new name in a folder, never over anything that is there, on
// every disk that can hold it. A rename that refuses to replace comes first; a disk that
// refuses that flag (FUSE file systems served by libfuse 2, NFS) gets the folder made anew
// with mkdir, which fails on a name that is there, and each file moved into it by a hard
// link, which fails so too, or, where the disk refuses links as well, by a copy made with
// O_EXCL, written whole and synced before the old name goes. A folder whose move fails part
// way gets back what had moved, so it stays whole in one place.
// 0, or the system's error number of what failed: EEXIST when the new name is there.
int MoveWithoutReplacing(int fromFolder, const char* name, int toFolder, const char* newName);
