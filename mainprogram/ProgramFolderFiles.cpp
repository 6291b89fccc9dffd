#include "mainprogram/ProgramFolderFiles.h"

#include "controls/LanguageSection.h"
#include "controls/SkinPicturePlaces.h"
#include "controls/helpers/ImageFile.h"
#include "controls/helpers/JpegThumbnail.h"
#include "mainprogram/MainWindowSkin.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QSize>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

namespace {

using C = ReadBackCheck;

// The tips are a line a day for some weeks and the help one page: a file far larger is
// none of them.
constexpr std::size_t kLargestTextFileBytes = std::size_t{1} << 20;

const std::vector<ReadBackFile> kFiles = {
    {"qvoptions.mps", "the options record", C::OptionsRecord,
     "it is kept aside under a name that says so, and the program starts with its default options"},
    {"registry.xml", "the key store", C::KeyStore,
     "it is kept aside under a name that says so, and the program writes a fresh one"},
    {"qveoptions.dat", "the encoding record", C::EncodingRecord,
     "each field out of its target's values takes the target's own, so every title made plays"},
    {"language/lg.xml", "the language file, with the fonts of its languages", C::LanguageFile,
     "Qv Discoria shows its texts in English, in its own fonts"},
    {"skin/", "the skin files and the resource files they name", C::SkinFile,
     "Qv Discoria uses another skin of the folder, or plain controls when none can be used"},
    {"skin/main_dlg/", "the pictures of the main window's fixed parts", C::Picture,
     "the windows that show them draw those parts plain"},
    {"skin/sub_dlg/", "the pictures of the skinned dialogs", C::Picture,
     "the windows that show them draw those parts plain"},
    {"skin/menu_dlg/", "the pictures of the menu editor", C::Picture,
     "the windows that show them draw those parts plain"},
    {"skin/profile_dlg/", "the pictures of the settings dialogs", C::Picture,
     "the windows that show them draw those parts plain"},
    {"ntscmask.bmp", "the mask of an NTSC menu's buttons", C::Picture,
     "install Qv Discoria again before a DVD menu is made"},
    {"palmask.bmp", "the mask of a PAL menu's buttons", C::Picture,
     "install Qv Discoria again before a DVD menu is made"},
    {"skin/default_small.jpeg", "the stock thumbnail of a video without a picture", C::Picture,
     "such a video shows no thumbnail"},
    {"skin/default_small.bmp", "the stock thumbnail of the source list", C::Picture,
     "a row without a picture of its own shows none"},
    {"skin/music_big.jpeg", "the stock thumbnail of a sound file", C::Picture, "a sound file shows no thumbnail"},
    {"menu/image/buttons/", "the stock pictures of the menu pages' buttons", C::Picture,
     "the menu editor offers the others"},
    {"text/help/", "the help file each language names", C::TextFile, "Help cannot open it"},
    {"text/everdaytips/", "the tips file each language names", C::TextFile, "the everyday tip says so"},
    {"*.qvmt", "a menu template a person opens in the menu editor", C::MenuTemplate, "the menu stays as it was"},
    {"menu/data/", "the menu project's files", C::MenuProject,
     "the program writes them anew at start and at its end, so nothing of them carries"},
};

// Why the picture cannot be used, as the end of a sentence; none when it can. It is judged
// as the program reads it (a .bmp file by the program's own reader, which refuses one cut
// short), within the bound of its place: one far larger is judged by its header and never
// decoded.
std::optional<std::string> PictureFault(const std::string& path, QSize place)
{
    if (std::optional<std::string> fault = RegularFileFault(path))
        return fault;
    const PictureBound bound = PictureBound::OfPlace(place);
    const QString file = QString::fromStdString(path);
    if (const std::optional<QSize> size = ImageFileSize(file, bound); size && !bound.holds(*size))
        return "is a picture of " + PictureSizeText(*size) + " pixels, far larger than the " + PictureSizeText(place)
            + " it is drawn at";
    if (LoadImageFile(file, bound).isNull())
        return std::string("is no picture");
    return std::nullopt;
}

std::optional<std::string> TextFileFault(const std::string& path)
{
    if (std::optional<std::string> fault = RegularFileFault(path))
        return fault;
    const std::optional<std::string> bytes = ReadWholeFile(path, kLargestTextFileBytes);
    if (!bytes)
        return std::string("cannot be read or is far larger than such a file");
    if (bytes->empty())
        return std::string("is empty");
    return std::nullopt;
}

std::string Note(const std::string& file, const std::string& fault, const ReadBackFile& entry)
{
    return "The file \"" + file + "\" of the program folder " + fault + ": " + entry.fallback + ".";
}

// The list's row of the file, by its path or the folder it lies in.
const ReadBackFile& Entry(ReadBackCheck check, const std::string& path)
{
    static const ReadBackFile unlisted = {"", "a file of the program", check, "what needs it goes without it"};
    for (const ReadBackFile& entry : kFiles) {
        if (entry.check == check && path.starts_with(entry.path))
            return entry;
    }
    return unlisted;
}

// Every name of "skin/*.xml", whatever stands there: a folder or a pipe of that name is a
// damaged skin too.
std::vector<std::string> SkinFileNames(const std::string& programFolder)
{
    const QDir folder(QString::fromStdString(programFolder + "skin/"));
    std::vector<std::string> names;
    for (const QString& name : folder.entryList({QStringLiteral("*.xml")},
                                                QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        names.push_back("skin/" + name.toStdString());
    return names;
}

} // namespace

const std::vector<ReadBackFile>& ReadBackFiles()
{
    return kFiles;
}

std::vector<std::string> ReadBackFileNotes(const std::string& programFolder, const std::vector<std::string>& skinsNoted,
                                           const LanguageFileNames& names)
{
    std::vector<std::string> notes;
    if (const std::optional<std::string> fault = LanguageFileFault(programFolder))
        notes.push_back(*fault);
    for (const std::string& skin : SkinFileNames(programFolder)) {
        if (std::find(skinsNoted.begin(), skinsNoted.end(), skin) != skinsNoted.end())
            continue;
        if (const std::optional<std::string> fault = MainWindowSkinFault(programFolder, skin))
            notes.push_back(*fault + ": Qv Discoria does not use it.");
    }
    // The skin folders' pictures and the stock pictures, as the program folder is made: a mask
    // covers a whole menu page, and a stock thumbnail stands where a thumbnail does.
    std::vector<std::pair<std::string, QSize>> pictures = {{"ntscmask.bmp", QSize(720, 480)},
                                                           {"palmask.bmp", QSize(720, 576)},
                                                           {"skin/default_small.jpeg", kThumbnailSize},
                                                           {"skin/music_big.jpeg", kThumbnailSize}};
    for (const SkinPicturePlace& picture : SkinPicturePlaces()) {
        if (!picture.isResource())
            pictures.emplace_back(picture.file, picture.pictureSize());
    }
    for (const auto& [picture, place] : pictures) {
        if (const std::optional<std::string> fault = PictureFault(programFolder + picture, place))
            notes.push_back(Note(picture, *fault, Entry(C::Picture, picture)));
    }
    const std::pair<std::string, std::string> texts[] = {
        {"text/help/", names.helpFile},
        {"text/everdaytips/", names.tipsFile},
    };
    for (const auto& [folder, name] : texts) {
        if (name.empty())
            continue;
        const std::string file = folder + name;
        if (const std::optional<std::string> fault = TextFileFault(programFolder + file))
            notes.push_back(Note(file, *fault, Entry(C::TextFile, file)));
    }
    return notes;
}
