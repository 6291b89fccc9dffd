#include "RequestDocument.h"

#include "EightBitText.h"
#include "WholeFile.h"

#include <tinyxml.h>

#include <QByteArray>
#include <QFile>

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

std::string FileNamePart(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}
