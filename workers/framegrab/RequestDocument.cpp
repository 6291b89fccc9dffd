#include "RequestDocument.h"

#include "EightBitText.h"
#include "WholeFile.h"

#include <tinyxml.h>

#include <QByteArray>
#include <QFile>

#include <string_view>

bool LoadRequestDocument(const std::string& path, TiXmlDocument& document)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray utf8 = EncodeEightBitText(DecodeEightBitText(file.readAll()));
    TiXmlBase::SetCondenseWhiteSpace(false);
    document.Clear();
    document.Parse(utf8.constData(), nullptr, TIXML_ENCODING_UTF8);
    return !document.Error() && document.RootElement();
}

bool SaveRequestDocument(const TiXmlDocument& document, const std::string& path)
{
    TiXmlPrinter printer;
    if (!document.Accept(&printer))
        return false;
    return WriteWholeFile(path, std::string(printer.CStr(), printer.Size()));
}

std::optional<std::string> ElementText(const TiXmlElement& element)
{
    const char* text = element.GetText();
    if (!text)
        return std::nullopt;
    const std::string_view whitespace = " \t\r\n";
    const std::string_view all = text;
    const std::size_t first = all.find_first_not_of(whitespace);
    if (first == std::string_view::npos)
        return std::nullopt;
    return std::string(all.substr(first, all.find_last_not_of(whitespace) - first + 1));
}

std::string FileNamePart(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}
