// Draws the project's own skin from its table: the files of the skin folders, the skin
// files and, per skin, the pictures and the resource list that rcc packs into the skin's
// resource file. Usage: QvSkinGenerator <output folder>
//   <output folder>/program/...          files laid into the program folder as they are
//   <output folder>/resources/<name>.qrc the resource list of skin/<name>.rcc
//   <output folder>/qvdiscoria/...       QvDiscoria's splash and icon, compiled into it

#include "controls/helpers/ColorRef.h"
#include "data/skingen/SkinPainter.h"
#include "data/skingen/SkinTable.h"
#include "platform/XmlFile.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <QTextStream>

#include <tinyxml.h>

#include <cstdio>
#include <string>

namespace {

// Applies to .jpeg outputs only; other formats keep the writer's defaults.
constexpr int kJpegQuality = 95;

// The suffix of path alone picks the format: ".jpeg" and ".png" as named, anything else, ".jpg"
// included, as BMP. The comparison is case-sensitive. Missing folders are made first. A failed
// write prints the reason, while a folder that cannot be made returns false without a message.
bool WritePicture(const QImage& image, const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    const bool jpeg = path.endsWith(QStringLiteral(".jpeg"));
    const bool png = path.endsWith(QStringLiteral(".png"));
    QImageWriter writer(path, jpeg ? "jpeg" : png ? "png" : "bmp");
    if (jpeg)
        writer.setQuality(kJpegQuality);
    if (writer.write(image))
        return true;
    std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
    return false;
}

// Drops the folder and the last suffix, so "skin/blue.rcc" gives "blue" and "a.b.rcc" gives "a.b".
QString ResourceStem(const SkinPalette& palette)
{
    return QFileInfo(QString::fromUtf8(palette.resourceFile)).completeBaseName();
}

// Paints the palette's resource pictures into <folder>/<stem>/ and lists them in
// <folder>/<stem>.qrc. The listed paths are relative to the list, so list and picture folder have
// to stay side by side. The alias is the bare name, which keeps the stem out of the path inside
// the resource file.
bool WriteResources(const SkinPalette& palette, const QString& folder)
{
    const QString stem = ResourceStem(palette);
    if (!QDir().mkpath(folder))
        return false;
    // QSaveFile replaces the target only at commit, so an early return leaves an older list as it
    // was. Pictures already written stay on disk.
    QSaveFile list(folder + QStringLiteral("/") + stem + QStringLiteral(".qrc"));
    if (!list.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&list);
    out << "<RCC>\n  <qresource prefix=\"/\">\n";
    for (const SkinPicture& picture : SkinPictures()) {
        if (!picture.isResource())
            continue;
        const QString name = SkinResourceLibrary::ResourceName(picture.id, picture.kind);
        if (!WritePicture(PaintSkinPicture(picture, palette),
                          folder + QStringLiteral("/") + stem + QStringLiteral("/") + name))
            return false;
        out << "    <file alias=\"" << name << "\">" << stem << "/" << name << "</file>\n";
    }
    out << "  </qresource>\n</RCC>\n";
    // Moves the stream's buffered text into the file before commit puts it in place.
    out.flush();
    return list.commit();
}

bool WriteSkinFile(const SkinPalette& palette, const QString& programFolder)
{
    TiXmlDocument document;
    // LinkEndChild hands a node to its parent, and the document frees the whole tree, so none of
    // the elements made here is deleted by hand.
    auto* root = new TiXmlElement("skin");
    root->SetAttribute("subdlgbkcolor", static_cast<int>(ColorRefFromQColor(palette.dialog)));
    root->SetAttribute("subdlgedgecolor", static_cast<int>(ColorRefFromQColor(palette.dialogEdge)));
    root->SetAttribute("textcolor", static_cast<int>(ColorRefFromQColor(palette.text)));
    document.LinkEndChild(root);
    auto* name = new TiXmlElement("name");
    name->LinkEndChild(new TiXmlText(palette.displayName));
    root->LinkEndChild(name);
    auto* library = new TiXmlElement("skindllpath");
    library->LinkEndChild(new TiXmlText(palette.resourceFile));
    root->LinkEndChild(library);
    auto* layout = new TiXmlElement("maindlg");
    for (const SkinPlace& place : MainWindowLayout()) {
        auto* control = new TiXmlElement(place.name);
        control->SetAttribute("x", place.rect.x());
        control->SetAttribute("y", place.rect.y());
        control->SetAttribute("width", place.rect.width());
        control->SetAttribute("height", place.rect.height());
        layout->LinkEndChild(control);
    }
    root->LinkEndChild(layout);
    const QString path = programFolder + QStringLiteral("/") + QString::fromUtf8(palette.skinFile);
    // skinFile may name a subfolder, so its folder is made first; if that fails, no save is tried.
    return QDir().mkpath(QFileInfo(path).path()) && SaveXmlFile(document, path.toStdString());
}

} // namespace

// Returns 2 for a wrong argument count, 1 at the first failure and 0 when everything is written.
// Files written before a failure are left in place.
int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: QvSkinGenerator <output folder>\n");
        return 2;
    }
    // Only pictures are drawn: no window system is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Has to follow the qputenv, as the constructor picks the platform plugin, and precede the
    // painting, as text drawn into a QImage needs its font database.
    QGuiApplication application(argc, argv);
    const QString output = QString::fromLocal8Bit(argv[1]);
    const QString programFolder = output + QStringLiteral("/program");
    const QString resourceFolder = output + QStringLiteral("/resources");

    // The first palette colours the pictures that exist once instead of per skin. The table must
    // hold at least one, since front() needs an element.
    const SkinPalette& stock = SkinPalettes().front();
    const QString programPictures = output + QStringLiteral("/qvdiscoria/");
    if (!WritePicture(PaintSplashPicture(stock), programPictures + QString::fromUtf8(kSplashPicture.file))
        || !WritePicture(PaintMenuStrip(stock), programPictures + QString::fromUtf8(kMenuStripPicture.file))
        || !WritePicture(PaintProgramIcon(stock), programPictures + QString::fromUtf8(kIconPicture.file)))
        return 1;
    // Resource pictures are skipped here because WriteResources paints them again for each
    // palette.
    for (const SkinPicture& picture : SkinPictures()) {
        if (!picture.isResource()
            && !WritePicture(PaintSkinPicture(picture, stock),
                             programFolder + QStringLiteral("/") + QString::fromUtf8(picture.file)))
            return 1;
    }
    // A failed picture write prints its own reason first, then this loop names the skin it
    // belonged to.
    for (const SkinPalette& palette : SkinPalettes()) {
        if (!WriteResources(palette, resourceFolder) || !WriteSkinFile(palette, programFolder)) {
            std::fprintf(stderr, "cannot write the skin %s\n", palette.displayName);
            return 1;
        }
    }
    return 0;
}
