#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The settings the system keeps under registry keys, saved in "registry.xml" of the
// program folder. Keys keep their designed paths ("HKEY_CURRENT_USER\Software\Qvsoft\Burner");
// values are strings or 32-bit numbers. Every call reads the file and every change
// writes it back through a temporary file, so separate processes see one store.
// As in the registry, key paths and value names compare without regard to case and
// keep the spelling they were first written with.
class KeyStore {
public:
    // programFolder: the program folder, with a trailing '/'.
    explicit KeyStore(std::string programFolder);

    static constexpr const char* FileName = "registry.xml";

    // Empty when the value is missing or of the other type. A missing file reads as an
    // empty store. A damaged one is moved to "registry.xml.damaged-<local time>" by the
    // first read or change that meets it, which says so on standard error; the store
    // then starts empty.
    std::optional<std::string> readString(const std::string& key, const std::string& name) const;
    std::optional<std::uint32_t> readDword(const std::string& key, const std::string& name) const;

    // Create the key when missing. False when the file cannot be written or a damaged one
    // cannot be kept aside, or when a key, name or text is not valid UTF-8 or holds a NUL;
    // the stored file is then unchanged.
    bool writeString(const std::string& key, const std::string& name, const std::string& value);
    bool writeDword(const std::string& key, const std::string& name, std::uint32_t value);

    // Keeps a damaged store aside now, as the first read or change that met it would: the
    // copy's path when it did, so that a start can tell the person.
    std::optional<std::string> keepAsideWhenDamaged();

    // True when the value or key is gone afterwards, also when it never existed.
    bool deleteValue(const std::string& key, const std::string& name);
    // Removes the key with its values and its sub-keys.
    bool deleteKey(const std::string& key);

private:
    std::string m_path;
};
