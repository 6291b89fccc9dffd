/*
 * Reads and writes whole XML files through TinyXML and hands out element texts as UTF-8. Loading
 * leaves the bytes undecoded in the document, so texts should be taken through ElementText, where
 * the decoding happens.
 */
#include "XmlFile.h"

#include "EightBitText.h"
#include "WholeFile.h"

#include <tinyxml.h>

#include <fstream>
#include <iterator>

namespace {

// TinyXML's white-space folding is a process-wide switch; keep it off for one parse.
class KeepWhiteSpace {
public:
    KeepWhiteSpace() : m_wasCondensed(TiXmlBase::IsWhiteSpaceCondensed()) { TiXmlBase::SetCondenseWhiteSpace(false); }
    // Puts back the setting found at construction, whichever way the scope is left.
    ~KeepWhiteSpace() { TiXmlBase::SetCondenseWhiteSpace(m_wasCondensed); }
    KeepWhiteSpace(const KeepWhiteSpace&) = delete;
    KeepWhiteSpace& operator=(const KeepWhiteSpace&) = delete;

private:
    bool m_wasCondensed;
};

} // namespace

bool LoadXmlFile(const std::string& path, TiXmlDocument& document)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        return false;

    // Must live until Parse has returned, since TinyXML reads the switch while parsing.
    const KeepWhiteSpace keepWhiteSpace;
    document.Clear();
    // Legacy encoding passes every byte through; texts are decoded one by one.
    document.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    return !document.Error();
}

std::string ElementText(const TiXmlElement* element)
{
    const char* text = element ? element->GetText() : nullptr;
    // TinyXML also gives null when the element's first child is not a text.
    if (!text)
        return {};
    return DecodeEightBitText(QByteArray(text)).toStdString();
}

bool SaveXmlFile(const TiXmlDocument& document, const std::string& path)
{
    TiXmlPrinter printer;
    document.Accept(&printer);
    return WriteWholeFile(path, printer.CStr(), printer.Size());
}
