/*
 * Wraps the dynamic loader: the handle Open obtains is closed by its object's destructor, while
 * RTLD_NODELETE keeps the code mapped, so addresses from symbol stay valid.
 */
#include "platform/Library.h"

#include <dlfcn.h>

namespace {

std::string LastLoaderError(const std::string& fallback)
{
    const char* message = dlerror();
    return message ? std::string(message) : fallback;
}

} // namespace

LoadedLibrary::LoadedLibrary(void* handle)
    : m_handle(handle)
{
}

LoadedLibrary::~LoadedLibrary()
{
    dlclose(m_handle);
}

std::unique_ptr<LoadedLibrary> LoadedLibrary::Open(const std::string& path, std::string* errorText)
{
    // Drops an older message, so that LastLoaderError reports this call's.
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        if (errorText)
            *errorText = LastLoaderError(path + ": cannot be loaded");
        return nullptr;
    }
    return std::unique_ptr<LoadedLibrary>(new LoadedLibrary(handle));
}

void* LoadedLibrary::symbol(const char* name, std::string* errorText) const
{
    dlerror();
    void* address = dlsym(m_handle, name);
    // A symbol may exist with a null address; dlerror then has no message and the fallback is
    // used.
    if (!address && errorText)
        *errorText = LastLoaderError(std::string(name) + ": symbol has no address");
    return address;
}

std::string LoadedFileFolder(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    const std::size_t slash = path.rfind('/');
    // "/opt/a/libx.so" gives "/opt/a/"; a path without a slash gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
