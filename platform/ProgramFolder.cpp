/*
 * Finds the running executable's folder by resolving the /proc/self/exe link at each call.
 */
#include "platform/ProgramFolder.h"

#include <QString>

#include <climits>
#include <unistd.h>

std::string GetProgramFolder()
{
    char executable[PATH_MAX];
    // readlink writes no terminating zero, so the returned length alone bounds the text.
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
    if (length <= 0)
        return {};
    const std::string path(executable, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::u16string GetModuleFolder()
{
    return QString::fromStdString(GetProgramFolder()).toStdU16String();
}
