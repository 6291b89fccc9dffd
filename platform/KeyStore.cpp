#include "platform/KeyStore.h"

#include "platform/DamagedFileAside.h"
#include "platform/FileDescriptor.h"
#include "platform/WholeFile.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"

#include <QString>

#include <tinyxml.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// <registry><key path="..."><value name="..." type="sz|dword" data="..."/></key></registry>
// The data sits in an attribute because TinyXML condenses white space in element text.
constexpr const char* RootElement = "registry";
constexpr const char* KeyElement = "key";
constexpr const char* ValueElement = "value";
constexpr const char* PathAttribute = "path";
constexpr const char* NameAttribute = "name";
constexpr const char* TypeAttribute = "type";
constexpr const char* DataAttribute = "data";
constexpr const char* StringType = "sz";
constexpr const char* DwordType = "dword";

bool SameName(const char* stored, const std::string& wanted)
{
    return stored && QString::fromUtf8(stored).compare(QString::fromStdString(wanted), Qt::CaseInsensitive) == 0;
}

bool IsSubKey(const char* stored, const std::string& key)
{
    return stored && QString::fromUtf8(stored).startsWith(QString::fromStdString(key + '\\'), Qt::CaseInsensitive);
}

// The file holds only UTF-8, so NUL and invalid bytes would damage every other value.
bool IsStorableText(const std::string& text)
{
    return text.find('\0') == std::string::npos && IsValidUtf8(text);
}

enum class StoreFile { Sound, Damaged };

// A missing file gives an empty store. One that does not load as every XML file of the
// system loads (a regular file within the size and depth bounds, well-formed) is damaged:
// a named pipe would block every start, a link to a device would never end, and deep
// nesting would overflow TinyXML's stack.
StoreFile LoadStore(const std::string& path, TiXmlDocument& document)
{
    StoreFile state = StoreFile::Sound;
    if (!LoadXmlFile(path, document) || !document.RootElement() || document.RootElement()->ValueStr() != RootElement) {
        document.Clear();
        std::error_code error;
        if (std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found)
            state = StoreFile::Damaged;
    }
    if (!document.RootElement())
        document.LinkEndChild(new TiXmlElement(RootElement));
    return state;
}

// Moves the damaged file to a name of its own and tells the user; the copy's path, or
// nullopt when it stays in place.
std::optional<std::string> KeepDamagedStoreAside(const std::string& path)
{
    std::optional<std::string> copy = KeepDamagedFileAside(path);
    if (copy) {
        std::fprintf(stderr, "The settings file %s is damaged: it is kept as %s and the settings start afresh.\n",
                     path.c_str(), copy->c_str());
        std::fflush(stderr);
    }
    return copy;
}

// Under the store lock: the store as it is now, a damaged file first kept aside so that
// no write replaces it. False when a damaged file could not be kept aside.
bool LoadLockedStore(const std::string& path, TiXmlDocument& document)
{
    return LoadStore(path, document) == StoreFile::Sound || KeepDamagedStoreAside(path).has_value();
}

bool SaveStore(const std::string& path, const TiXmlDocument& document)
{
    TiXmlPrinter printer;
    document.Accept(&printer);
    const std::string text = printer.Str();
    return WriteMarkedWholeFile(path, text.data(), text.size());
}

TiXmlElement* FindKey(TiXmlElement& root, const std::string& key)
{
    for (TiXmlElement* element = root.FirstChildElement(KeyElement); element;
         element = element->NextSiblingElement(KeyElement)) {
        if (SameName(element->Attribute(PathAttribute), key))
            return element;
    }
    return nullptr;
}

TiXmlElement* FindValue(TiXmlElement& keyElement, const std::string& name)
{
    for (TiXmlElement* element = keyElement.FirstChildElement(ValueElement); element;
         element = element->NextSiblingElement(ValueElement)) {
        if (SameName(element->Attribute(NameAttribute), name))
            return element;
    }
    return nullptr;
}

// An exclusive flock on "<file>.lock" beside the store, held for one read-modify-write,
// so changes of other processes are not lost. Readers need none, the file being replaced
// whole by a rename, unless they keep a damaged file aside.
class StoreLock {
public:
    explicit StoreLock(const std::string& storePath)
        : m_descriptor(open((storePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666))
    {
        if (!m_descriptor.isOpen())
            return;
        int result;
        do
            result = flock(m_descriptor.get(), LOCK_EX);
        while (result != 0 && errno == EINTR);
        if (result != 0)
            m_descriptor.reset();
    }

    bool held() const { return m_descriptor.isOpen(); }

private:
    FileDescriptor m_descriptor;
};

// The data of a value of the given type, read from the file as it is now.
std::optional<std::string> ReadData(const std::string& path, const std::string& key, const std::string& name,
                                    const char* type)
{
    TiXmlDocument document;
    if (LoadStore(path, document) == StoreFile::Damaged) {
        // Read again under the lock: another process may have replaced the file meanwhile.
        const StoreLock lock(path);
        if (lock.held())
            LoadLockedStore(path, document);
    }
    TiXmlElement* keyElement = FindKey(*document.RootElement(), key);
    TiXmlElement* value = keyElement ? FindValue(*keyElement, name) : nullptr;
    const char* storedType = value ? value->Attribute(TypeAttribute) : nullptr;
    if (!storedType || std::string_view(storedType) != type)
        return std::nullopt;
    const char* data = value->Attribute(DataAttribute);
    return std::string(data ? data : "");
}

// Runs edit on the current store under the lock; edit tells whether it changed anything,
// and only a change is written.
bool ChangeStore(const std::string& path, const std::function<bool(TiXmlElement& root)>& edit)
{
    const StoreLock lock(path);
    if (!lock.held())
        return false;
    TiXmlDocument document;
    if (!LoadLockedStore(path, document))
        return false;
    if (!edit(*document.RootElement()))
        return true;
    return SaveStore(path, document);
}

bool WriteValue(const std::string& path, const std::string& key, const std::string& name, const char* type,
                const std::string& data)
{
    if (!IsStorableText(key) || !IsStorableText(name) || !IsStorableText(data))
        return false;
    return ChangeStore(path, [&](TiXmlElement& root) {
        TiXmlElement* keyElement = FindKey(root, key);
        if (!keyElement) {
            keyElement = new TiXmlElement(KeyElement);
            keyElement->SetAttribute(PathAttribute, key);
            root.LinkEndChild(keyElement);
        }
        TiXmlElement* value = FindValue(*keyElement, name);
        if (!value) {
            value = new TiXmlElement(ValueElement);
            value->SetAttribute(NameAttribute, name);
            keyElement->LinkEndChild(value);
        }
        value->SetAttribute(TypeAttribute, type);
        value->SetAttribute(DataAttribute, data);
        return true;
    });
}

} // namespace

KeyStore::KeyStore(std::string programFolder)
    : m_path(std::move(programFolder) + FileName)
{
}

std::optional<std::string> KeyStore::readString(const std::string& key, const std::string& name) const
{
    return ReadData(m_path, key, name, StringType);
}

std::optional<std::uint32_t> KeyStore::readDword(const std::string& key, const std::string& name) const
{
    const std::optional<std::string> data = ReadData(m_path, key, name, DwordType);
    if (!data)
        return std::nullopt;
    std::uint32_t value = 0;
    const char* end = data->data() + data->size();
    const auto [parsedEnd, error] = std::from_chars(data->data(), end, value);
    if (error != std::errc() || parsedEnd != end)
        return std::nullopt;
    return value;
}

bool KeyStore::writeString(const std::string& key, const std::string& name, const std::string& value)
{
    return WriteValue(m_path, key, name, StringType, value);
}

bool KeyStore::writeDword(const std::string& key, const std::string& name, std::uint32_t value)
{
    return WriteValue(m_path, key, name, DwordType, std::to_string(value));
}

std::optional<std::string> KeyStore::keepAsideWhenDamaged()
{
    const StoreLock lock(m_path);
    TiXmlDocument document;
    if (!lock.held() || LoadStore(m_path, document) == StoreFile::Sound)
        return std::nullopt;
    return KeepDamagedStoreAside(m_path);
}

bool KeyStore::deleteValue(const std::string& key, const std::string& name)
{
    return ChangeStore(m_path, [&](TiXmlElement& root) {
        TiXmlElement* keyElement = FindKey(root, key);
        TiXmlElement* value = keyElement ? FindValue(*keyElement, name) : nullptr;
        return value && keyElement->RemoveChild(value);
    });
}

bool KeyStore::deleteKey(const std::string& key)
{
    return ChangeStore(m_path, [&](TiXmlElement& root) {
        bool removed = false;
        TiXmlElement* element = root.FirstChildElement(KeyElement);
        while (element) {
            TiXmlElement* next = element->NextSiblingElement(KeyElement);
            const char* path = element->Attribute(PathAttribute);
            if (SameName(path, key) || IsSubKey(path, key))
                removed = root.RemoveChild(element) || removed;
            element = next;
        }
        return removed;
    });
}
