#include "platform/DiskFull.h"

#include <sys/statvfs.h>

bool DiskFull(int fileOrFolder)
{
    struct statvfs disk { };
    return fstatvfs(fileOrFolder, &disk) == 0 && disk.f_bavail == 0;
}

bool DiskFullAt(const std::string& path)
{
    struct statvfs disk { };
    return statvfs(path.c_str(), &disk) == 0 && disk.f_bavail == 0;
}
