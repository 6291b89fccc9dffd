/*
 * Finds its folder by passing this function's own address to LoadedFileFolder.
 */
#include "settings/HostFolder.h"

#include "platform/Library.h"

std::string GetHostFolder()
{
    return LoadedFileFolder(reinterpret_cast<const void*>(&GetHostFolder));
}
