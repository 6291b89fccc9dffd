#pragma once

#include <memory>
#include <string>

// A shared library loaded by full path for as long as the object lives. Libraries
// that link Qt are loaded with RTLD_NODELETE, so Qt's statics outlive the unload.
class LoadedLibrary {
public:
    ~LoadedLibrary();
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // Null on failure, with the loader's message in *errorText when given.
    static std::unique_ptr<LoadedLibrary> Open(const std::string& path, std::string* errorText = nullptr);

    // The address of an exported symbol, or null with the loader's message in *errorText.
    void* symbol(const char* name, std::string* errorText = nullptr) const;

    template <typename Function> Function function(const char* name, std::string* errorText = nullptr) const
    {
        return reinterpret_cast<Function>(symbol(name, errorText));
    }

private:
    explicit LoadedLibrary(void* handle);
    void* m_handle = nullptr;
};

// The folder, with a trailing '/', of the loaded file that holds address: a library finds
// its own folder with the address of one of its functions. Empty when no file holds it.
std::string LoadedFileFolder(const void* address);
