/*
 * Loads XML into TinyXML documents and writes them back. On reading, the size-bounded bytes of a
 * file are decoded to UTF-8, the nesting is measured on that plain text, and only then does
 * TinyXML build its tree. Writing runs the other way, from the printed UTF-8 through the 8-bit
 * encoder to a whole-file write. Parsing depends on a process-wide TinyXML switch, which is
 * changed under a lock for that one call.
 */
#include "platform/XmlFile.h"

#include "platform/EightBitText.h"
#include "platform/WholeFile.h"

#include <QByteArray>
#include <QString>

#include <tinyxml.h>

#include <cstring>
#include <mutex>
#include <optional>

namespace {

// TinyXML condenses runs of blanks in element texts by default, which changes paths and
// captions. The switch is process-wide, so it is turned off for one parse only, and the
// lock keeps a parse on another thread from restoring it in the middle of this one.
class KeepBlanksInTexts {
public:
    KeepBlanksInTexts()
        : m_lock(SwitchMutex())
        , m_wasCondensing(TiXmlBase::IsWhiteSpaceCondensed())
    {
        TiXmlBase::SetCondenseWhiteSpace(false);
    }
    ~KeepBlanksInTexts() { TiXmlBase::SetCondenseWhiteSpace(m_wasCondensing); }
    KeepBlanksInTexts(const KeepBlanksInTexts&) = delete;
    KeepBlanksInTexts& operator=(const KeepBlanksInTexts&) = delete;

private:
    static std::mutex& SwitchMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    // Declared before m_wasCondensing, so the lock is held before the switch is read; it is
    // released only after the destructor's body has put the switch back.
    std::lock_guard<std::mutex> m_lock;
    bool m_wasCondensing;
};

// Position after the first occurrence of end at or after from; npos when missing.
std::size_t SkipPast(std::string_view xml, std::size_t from, std::string_view end)
{
    const std::size_t at = xml.find(end, from);
    return at == std::string_view::npos ? at : at + end.size();
}

} // namespace

// Counts open elements in one pass without recursion, so deep nesting costs no stack here:
// "<a><b></b></a>" takes depth through 1, 2, 1, 0 and gives 2.
std::size_t XmlDepthBound(std::string_view xml)
{
    std::size_t depth = 0;
    std::size_t deepest = 0;
    std::size_t i = 0;
    while (i < xml.size()) {
        if (xml[i] != '<') {
            ++i;
            continue;
        }
        const std::string_view rest = xml.substr(i);
        // Comments and CDATA are tested before the plain "<!", which matches them too and would
        // end them at their first '>', so that tags written inside them would count as elements.
        if (rest.starts_with("<!--")) {
            i = SkipPast(xml, i + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i = SkipPast(xml, i + 9, "]]>");
        } else if (rest.starts_with("<!") || rest.starts_with("<?")) {
            i = SkipPast(xml, i + 2, ">");
        } else {
            // A tag: its end is the first '>' outside quoted attribute values.
            const bool closing = rest.starts_with("</");
            std::size_t j = i + 1;
            char quote = 0;
            for (; j < xml.size(); ++j) {
                const char c = xml[j];
                if (quote != 0) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            const bool selfClosing = j < xml.size() && xml[j - 1] == '/' && j - 1 > i;
            if (closing) {
                // depth is unsigned, so a stray closing tag at zero would wrap it to a huge
                // number.
                if (depth > 0)
                    --depth;
            } else if (!selfClosing) {
                ++depth;
                deepest = std::max(deepest, depth);
            }
            i = j < xml.size() ? j + 1 : j;
        }
        // An unclosed comment, CDATA section or declaration gives npos; nothing after it can be
        // counted.
        if (i == std::string_view::npos)
            break;
    }
    return deepest;
}

bool ParseXmlText(std::string_view bytes, TiXmlDocument& document)
{
    document.Clear();
    const QByteArray utf8 = DecodeEightBitText(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))).toUtf8();
    // Has to come before Parse, which already recurses into nested elements. A bound of 256
    // passes, 257 is refused.
    if (XmlDepthBound(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))) > kMaxXmlDepth)
        return false;
    {
        const KeepBlanksInTexts keepBlanks;
        document.Parse(utf8.constData(), nullptr, TIXML_ENCODING_UTF8);
    }
    if (document.Error()) {
        // Parsing may have built part of the tree before it met the error; callers get an empty
        // document instead.
        document.Clear();
        return false;
    }
    return true;
}

bool LoadXmlFile(const std::string& path, TiXmlDocument& document)
{
    // A failed read never reaches ParseXmlText and its own Clear, so the old content is dropped
    // here.
    document.Clear();
    const std::optional<std::string> bytes = ReadWholeFile(path, kMaxXmlFileBytes);
    return bytes && ParseXmlText(*bytes, document);
}

bool SaveXmlFile(const TiXmlDocument& document, const std::string& path)
{
    TiXmlPrinter printer;
    document.Accept(&printer);
    const QByteArray bytes
        = EncodeEightBitText(QString::fromUtf8(printer.CStr(), static_cast<qsizetype>(printer.Size())));
    return WriteWholeFile(path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string ElementText(const TiXmlElement* element)
{
    // GetText gives null unless the element's first child is text, so "<a><b/>x</a>" yields an
    // empty string for a.
    const char* text = element ? element->GetText() : nullptr;
    return text ? std::string(text) : std::string();
}

bool HasName(const TiXmlElement& element, const char* name)
{
    return std::strcmp(element.Value(), name) == 0;
}

const TiXmlElement* NextElement(const TiXmlElement* element)
{
    return element ? element->NextSiblingElement() : nullptr;
}
