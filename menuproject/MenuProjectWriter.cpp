/*
 * Turns a menu project in memory into its XML file. SaveMenuProject builds the whole document and
 * saves it at the end, going from root to pages to buttons and texts; title buttons in turn hold
 * chapter pages, which run through the same button and text writers. Attributes carry numbers,
 * while paths and captions become child elements. Writing is not confined to the XML file: title
 * buttons may save their thumbnail picture, and operated buttons given a folder copy their image
 * there.
 */
#include "menuproject/MenuProjectWriter.h"
#include "platform/WholeFile.h"

#include "common/LogFontAttributes.h"
#include "controls/helpers/JpegThumbnail.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/FileCopy.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProject.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/MenuText.h"
#include "menuproject/menufile/MenuXmlNames.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

#include <filesystem>

namespace {

using namespace MenuXml;

// Reduces any value other than 0 to 1, so a flag held as 5 is stored as 1.
void SetFlagAttribute(TiXmlElement& element, const char* name, std::int32_t value)
{
    SetIntegerAttribute(element, name, value != 0 ? 1 : 0);
}

// The thirteen font attributes; a text's lineheight stands between lfHeight and lfItalic.
void SetFontAttributes(TiXmlElement& element, const LogFont& font, const std::int32_t* lineheight = nullptr)
{
    // Names and order come from the shared table kLogFontAttributes. The lineheight slips in right
    // after the entry that refers to lfHeight; it is absent when no pointer is passed, as for
    // buttons.
    for (const LogFontAttribute& attribute : kLogFontAttributes) {
        SetIntegerAttribute(element, attribute.name, attribute.valueIn(font));
        if (attribute.wideField == &LogFont::lfHeight && lineheight != nullptr)
            SetIntegerAttribute(element, kLineHeight, *lineheight);
    }
}

// The face name is text and becomes a child element, so it is written apart from the numeric
// attributes and later, among the other children.
void AppendFontName(TiXmlElement& element, const LogFont& font)
{
    AppendTextElement(element, kFontName, FieldText(font.lfFaceName));
}

void AppendOperatedButton(TiXmlElement& pageElement, const char* name, const OperatedButton& button)
{
    // The empty folder means no copying: the image path is stored as the button holds it. With
    // nothing to copy the result is true, so it is not looked at.
    WriteOperatedButton(*AppendElement(pageElement, name), button, std::string());
}

// background, outputbackground, outputmedia, then the music and video.
void AppendPagePaths(TiXmlElement& pageElement, const MenuPage& page)
{
    AppendTextElement(pageElement, kBackground, FieldText(page.background));
    AppendTextElement(pageElement, kOutputBackground, FieldText(page.outputbackground));
    AppendTextElement(pageElement, kOutputMedia, FieldText(page.outputmedia));
    AppendPageSound(pageElement, page);
}

// Part of a recursion: WriteMenuButton writes chapter pages, which come back here for their own
// buttons. It goes deeper only for buttons of the title owner type. Buttons and texts keep their
// order in the page's lists, buttons first.
void AppendButtonsAndTexts(TiXmlElement& pageElement, const MenuPage& page)
{
    for (const auto& button : page.buttons)
        WriteMenuButton(*AppendElement(pageElement, kButton), *button);
    for (const auto& text : page.texts)
        WriteMenuText(*AppendElement(pageElement, kText), *text);
}

// Each page kind has its own child order: here the operated buttons come before the menu buttons
// and texts, with back ahead of prev and next.
void WriteChapterPage(TiXmlElement& element, const ChapterPage& page)
{
    SetIntegerAttribute(element, kDuration, page.duration);
    SetIntegerAttribute(element, kUseVideoForBk, page.usevideoforbk);
    SetIntegerAttribute(element, kCurrentEdit, page.currentedit);
    AppendPagePaths(element, page);
    AppendOperatedButton(element, kBtnBack, page.btnback);
    AppendOperatedButton(element, kBtnPrev, page.btnprev);
    AppendOperatedButton(element, kBtnNext, page.btnnext);
    AppendButtonsAndTexts(element, page);
}

// Unlike the other two page kinds, the guide page stores no currentedit, and its operated buttons
// follow the menu buttons and texts.
void WriteGuidePage(TiXmlElement& element, const GuidePage& page)
{
    SetIntegerAttribute(element, kDuration, page.duration);
    SetIntegerAttribute(element, kUseVideoForBk, page.usevideoforbk);
    AppendPagePaths(element, page);
    AppendButtonsAndTexts(element, page);
    AppendOperatedButton(element, kBtnPlay, page.btnplay);
    AppendOperatedButton(element, kBtnIntoTitle, page.btnintotitle);
}

void WriteTitlePage(TiXmlElement& element, const TitlePage& page)
{
    SetIntegerAttribute(element, kDuration, page.duration);
    SetIntegerAttribute(element, kUseVideoForBk, page.usevideoforbk);
    SetIntegerAttribute(element, kCurrentEdit, page.currentedit);
    SetIntegerAttribute(element, kEnableChapter, page.enablechapter);
    AppendPagePaths(element, page);
    AppendOperatedButton(element, kBtnPrev, page.btnprev);
    AppendOperatedButton(element, kBtnNext, page.btnnext);
    AppendOperatedButton(element, kBtnBack, page.btnback);
    AppendOperatedButton(element, kBtnPlayMovie, page.btnplaymovie);
    AppendButtonsAndTexts(element, page);
}

} // namespace

// The start times belong to the music and video elements, not to the page. A page whose
// usevideoforbk is 0 gets no backgroundvideo element, even when the field holds a path, so the
// path and its start time are not stored.
void AppendPageSound(TiXmlElement& pageElement, const MenuPage& page)
{
    TiXmlElement* music = AppendTextElement(pageElement, kBackgroundMusic, FieldText(page.backgroundmusic));
    SetFixed2Attribute(*music, kStartTime, page.musicstarttime);
    if (page.usevideoforbk != 0) {
        TiXmlElement* video = AppendTextElement(pageElement, kBackgroundVideo, FieldText(page.backgroundvideo));
        SetFixed2Attribute(*video, kStartTime, page.videostarttime);
    }
}

void WriteMenuButton(TiXmlElement& element, const MenuButton& button)
{
    // The owner type decides how much is written. A title button gets font and preview attributes,
    // a caption, a preview picture and chapter pages; any other button ends after its three paths.
    const bool titleButton = button.ownertype == kTitleButtonOwnerType;
    if (titleButton) {
        const std::string thumbnail = FieldUtf8(button.thumbnailsource);
        // The button's background path is the target here: the picture is made from the thumbnail
        // source and written to that path, the same one stored below as background. Without an
        // existing source or a target path nothing is written.
        const std::string picture = FieldUtf8(button.background);
        // A picture that cannot be written leaves the old one in place.
        if (IsExistingFile(thumbnail) && !picture.empty())
            SaveJpegThumbnail(thumbnail, picture, PictureBound::OfPersonsPicture());
    }

    SetIntegerAttribute(element, kId, button.id);
    SetIntegerAttribute(element, kBStillImage, button.bStillImage);
    SetIntegerAttribute(element, kOwnerType, button.ownertype);
    SetFixed2Attribute(element, kOpacity, button.opacity);
    SetIntegerAttribute(element, kX, button.x);
    SetIntegerAttribute(element, kY, button.y);
    SetIntegerAttribute(element, kWidth, button.width);
    SetIntegerAttribute(element, kHeight, button.height);
    SetIntegerAttribute(element, kStartTime, button.starttime);
    SetIntegerAttribute(element, kEndTime, button.endtime);
    SetIntegerAttribute(element, kDuration, button.duration);
    SetIntegerAttribute(element, kSupportSetEndTime, button.supportsetendtime);
    SetIntegerAttribute(element, kSupportSeeking, button.supportseeking);
    if (titleButton) {
        SetIntegerAttribute(element, kBDisableBK, button.bDisableBK);
        SetIntegerAttribute(element, kBUseOtherImageForBK, button.bUseOtherImageForBK);
        SetIntegerAttribute(element, kPreviewStartTime, button.previewstarttime);
        SetIntegerAttribute(element, kClrFont, button.clrfont);
        SetFontAttributes(element, button.font);
    }

    AppendTextElement(element, kBackground, FieldText(button.background));
    AppendTextElement(element, kSourceMedia, FieldText(button.sourcemedia));
    AppendTextElement(element, kOutputMedia, FieldText(button.outputmedia));
    if (!titleButton)
        return;
    AppendFontName(element, button.font);
    // An empty caption still gets its text element, without content, so a title button has one in
    // either case.
    const std::u16string_view caption = FieldText(button.text);
    if (caption.empty())
        AppendElement(element, kText);
    else
        AppendTextElement(element, kText, caption);
    // Checked at the time of saving: a path whose file is gone is not stored, and an empty element
    // takes its place.
    const std::string previewImage = FieldUtf8(button.previewbkimage);
    if (IsExistingFile(previewImage))
        AppendTextElement(element, kPreviewBkImage, std::string_view(previewImage));
    else
        AppendElement(element, kPreviewBkImage);
    for (const auto& chapter : button.chapters)
        WriteChapterPage(*AppendElement(element, kChapter), *chapter);
}

void WriteMenuText(TiXmlElement& element, const MenuText& text)
{
    SetFixed2Attribute(element, kOpacity, text.opacity);
    SetIntegerAttribute(element, kX, text.x);
    SetIntegerAttribute(element, kY, text.y);
    SetIntegerAttribute(element, kWidth, text.width);
    SetIntegerAttribute(element, kHeight, text.height);
    SetIntegerAttribute(element, kColor, text.color);
    // The only caller that passes a lineheight, which thus lands among the font attributes.
    SetFontAttributes(element, text.font, &text.lineheight);
    AppendTextElement(element, kBackground, FieldText(text.background));
    AppendTextElement(element, kContent, std::u16string_view(text.content));
    AppendFontName(element, text.font);
}

// Fills element and, when copyFolder is not empty, gathers the button's image in that folder and
// stores the copy's path. False only when a copy was needed and failed; the element is complete
// even then, with the original path.
bool WriteOperatedButton(TiXmlElement& element, const OperatedButton& button, const std::string& copyFolder)
{
    SetIntegerAttribute(element, kDisable, button.disable);
    SetFixed2Attribute(element, kOpacity, button.opacity);
    SetIntegerAttribute(element, kLeft, button.left);
    SetIntegerAttribute(element, kTop, button.top);
    SetIntegerAttribute(element, kRight, button.right);
    SetIntegerAttribute(element, kBottom, button.bottom);
    SetIntegerAttribute(element, kColorFont, button.colorfont);
    SetFontAttributes(element, button.font);

    bool copied = true;
    std::string image = FieldUtf8(button.background);
    const std::size_t separator = image.find_last_of('/');
    // Copying needs a folder, a '/' in the path and an existing file; otherwise the path is stored
    // unchanged and copied stays true.
    if (!copyFolder.empty() && separator != std::string::npos && IsExistingFile(image)) {
        std::string target = copyFolder;
        if (target.back() != '/')
            target += '/';
        // Only the file name is kept: img/a/back.png with the folder out/menu becomes
        // out/menu/back.png. Images of the same name from different folders therefore share one
        // target, and the first one copied is used for both.
        target += image.substr(separator + 1);
        // A file of that name already there is the copy an earlier button made.
        if (IsExistingFile(target) || CopyFileReplacing(image, target))
            image = target;
        else
            copied = false;
    }
    AppendTextElement(element, kBackground, std::string_view(image));
    AppendTextElement(element, kContent, FieldText(button.content));
    AppendFontName(element, button.font);
    return copied;
}

// False for a project without a guide page, before anything is built or written, and otherwise the
// result of the save. Thumbnail pictures are written while the tree is built, so they can change
// on disk even when the save then fails.
bool SaveMenuProject(const MenuProject* project, const std::string& path, const MenuTemplateState& templateState)
{
    if (project == nullptr || project->guide == nullptr)
        return false;
    TiXmlDocument document;
    TiXmlElement* root = AppendElement(document, kMenu);
    SetFlagAttribute(*root, kEnable, project->enable);
    // Stored as it is, unlike the three flags around it, because the edit mode may take values
    // other than 0 and 1.
    SetIntegerAttribute(*root, kCurrentEditMode, project->currenteditmode);
    SetFlagAttribute(*root, kEnableGuide, project->enableguide);
    SetFlagAttribute(*root, kEnableTitle, project->enabletitle);
    WriteGuidePage(*AppendElement(*root, kGuide), *project->guide);
    for (const auto& title : project->titles)
        WriteTitlePage(*AppendElement(*root, kTitle), *title);
    // The template element is written in either case, but names a file only when that file exists
    // now; LoadMenuProject makes an existing file named here the current template.
    if (IsExistingFile(templateState.CurrentTemplatePath))
        AppendTextElement(*root, kTemplate, std::string_view(templateState.CurrentTemplatePath));
    else
        AppendElement(*root, kTemplate);
    return SaveXmlFile(document, path);
}
