// A stand-in designer library whose still-image dialog answers from "imageitemdialog.txt"
// in its folder: the result, the total duration, the music text, then one
// "thumbnail<TAB>picture" line per image. With result 1 it rewrites the title in the job
// file as the designer does, or deletes the job file for the duration "-"; it notes the thumbnail folder it was given
// in "imageitemfolder.txt".
#include "platform/Library.h"
#include "platform/WideText.h"

#include <tinyxml.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

void AppendText(TiXmlElement& parent, const char* name, const std::string& text)
{
    auto* element = new TiXmlElement(name);
    if (!text.empty())
        element->LinkEndChild(new TiXmlText(text));
    parent.LinkEndChild(element);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int ShowImageItemSettingDlg(int32_t titleId,
                                                                              const char16_t* thumbnailFolder)
{
    const std::string folder = LoadedFileFolder(reinterpret_cast<const void*>(&ShowImageItemSettingDlg));
    std::ofstream(folder + "imageitemfolder.txt") << Utf8FromWide(thumbnailFolder);
    std::ifstream answer(folder + "imageitemdialog.txt");
    std::string result, duration, music;
    std::getline(answer, result);
    std::getline(answer, duration);
    std::getline(answer, music);
    if (result != "1")
        return result.empty() ? 2 : std::stoi(result);

    const std::string jobFile = folder + "menu/data/alltitles.xml";
    if (duration == "-") {
        std::remove(jobFile.c_str());
        return 1;
    }
    TiXmlDocument document;
    if (!document.LoadFile(jobFile.c_str()) || !document.RootElement())
        return 1;
    for (TiXmlElement* title = document.RootElement()->FirstChildElement(); title;
         title = title->NextSiblingElement()) {
        int id = 0;
        if (title->QueryIntAttribute("id", &id) != TIXML_SUCCESS || id != titleId)
            continue;
        const TiXmlElement* output = title->FirstChildElement("output");
        const std::string outputText = output && output->GetText() ? output->GetText() : "";
        title->SetAttribute("duration", std::stoi(duration));
        title->Clear();
        AppendText(*title, "output", outputText);
        for (std::string line; std::getline(answer, line);) {
            const auto tab = line.find('\t');
            auto* image = new TiXmlElement("image");
            AppendText(*image, "bk", line.substr(0, tab));
            AppendText(*image, "source", tab == std::string::npos ? "" : line.substr(tab + 1));
            title->LinkEndChild(image);
        }
        AppendText(*title, "music", music);
        document.SaveFile(jobFile.c_str());
        break;
    }
    return 1;
}
