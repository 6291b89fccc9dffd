/*
 * Reads a menu project from XML into a tree of pages, buttons and texts. LoadMenuProject takes the
 * settings from the root's attributes, the guide page from its first child, and titles and
 * templates from the later children by name. The page readers take their leading children by
 * position through ReadPagePositions and the rest by name. ReadMenuButton reads a title button's
 * chapter pages, whose buttons come back through ReadMenuButton. Output names missing from the
 * file are filled in from indices, ids and sizes, so those must be set first.
 */
#include "menuproject/MenuProjectReader.h"
#include "platform/WholeFile.h"

#include "common/LogFontAttributes.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProject.h"
#include "menuproject/MenuTemplate.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/MenuText.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/menufile/MenuXmlNames.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

using namespace MenuXml;

// Goes by the table kLogFontAttributes, whose entries each know which font field to set. The face
// name is text, and the callers read it from a child element.
void ReadFontAttributes(const TiXmlElement& element, LogFont& font)
{
    for (const LogFontAttribute& attribute : kLogFontAttributes)
        attribute.store(font, ReadInt32Attribute(element, attribute.name));
}

// Buttons and texts on the page keep an opacity from 0 to 1.
float LimitedOpacity(const TiXmlElement& element)
{
    // A missing attribute means fully opaque; 1.7 becomes 1.
    return std::clamp(ReadFloatAttribute(element, kOpacity).value_or(1.0f), 0.0f, 1.0f);
}

// The play kind is the fallback for names not tested here, so a title page's btnplaymovie gets it
// too.
std::int32_t OperatedButtonKind(const TiXmlElement& element)
{
    if (HasName(element, kBtnIntoTitle))
        return kIntoTitleButtonKind;
    if (HasName(element, kBtnPrev))
        return kPreviousButtonKind;
    if (HasName(element, kBtnNext))
        return kNextButtonKind;
    if (HasName(element, kBtnBack))
        return kBackButtonKind;
    return kPlayButtonKind;
}

// A path field that the file leaves empty takes the system's own name.
void StoreDefaultName(char16_t (&field)[kMenuPathUnits], const std::string& name)
{
    // An empty default leaves the field empty, as happens with the guide page's bitmap.
    if (FieldText(field).empty() && !name.empty())
        StorePathField(name, field);
}

// The first children of a page, by position whatever their names: background,
// outputbackground, outputmedia, the music and, while usevideoforbk is set, the video.
// Returns the first child after them, from which children are taken by name.
const TiXmlElement* ReadPagePositions(const TiXmlElement& pageElement, MenuPage& page, const std::string& defaultBitmap,
                                      const std::string& defaultClip)
{
    const TiXmlElement* child = pageElement.FirstChildElement();
    ReadPathField(child, page.background);
    child = NextElement(child);
    ReadPathField(child, page.outputbackground);
    StoreDefaultName(page.outputbackground, defaultBitmap);
    child = NextElement(child);
    ReadPathField(child, page.outputmedia);
    StoreDefaultName(page.outputmedia, defaultClip);
    child = NextElement(child);
    if (child != nullptr) {
        page.musicstarttime = ReadRealAttribute(*child, kStartTime);
        // An empty music element still takes up its position; its start time is read but the path
        // field is left alone.
        if (ElementHasText(child))
            ReadPathField(child, page.backgroundmusic);
        child = NextElement(child);
    }
    // The caller must have set usevideoforbk before the call. When it is 0, the fifth child is not
    // skipped but returned as the first to be taken by name.
    if (page.usevideoforbk != 0 && child != nullptr) {
        page.videostarttime = ReadRealAttribute(*child, kStartTime);
        if (ElementHasText(child))
            ReadPathField(child, page.backgroundvideo);
        child = NextElement(child);
    }
    return child;
}

void AppendText(const TiXmlElement& element, MenuPage& page, std::int32_t ownerkind)
{
    auto text = std::make_unique<MenuText>();
    // Must come before the three assignments below: ReadMenuText resets the whole text and would
    // wipe them.
    ReadMenuText(element, *text);
    // The count before the text is added is its position, so the first text gets 0.
    text->index = PositionOf(page.texts.size());
    text->ownerkind = ownerkind;
    text->ownerpage = &page;
    page.texts.push_back(std::move(text));
}

// Returns the stored button so that the caller can fill in its clip name. The reference stays good
// while the list grows, because the list holds pointers and the button itself does not move.
MenuButton& AppendButton(const TiXmlElement& element, MenuPage& page, const std::string& programFolder)
{
    auto button = std::make_unique<MenuButton>();
    ReadMenuButton(element, *button, programFolder);
    button->index = PositionOf(page.buttons.size());
    // The page keeps its address when its owner pointer is moved into a list later, so this back
    // pointer remains right.
    button->ownerpage = &page;
    page.buttons.push_back(std::move(button));
    return *page.buttons.back();
}

// Called from within ReadMenuButton, before AppendButton has set the owner's index. The default
// names therefore rest on the owner's id, which is already read, and on the page's own position.
void ReadChapterPage(const TiXmlElement& element, MenuButton& owner, const std::string& programFolder)
{
    auto page = std::make_unique<ChapterPage>();
    page->pageindex = PositionOf(owner.chapters.size());
    page->ownerbutton = &owner;
    page->duration = ReadInt32Attribute(element, kDuration);
    page->usevideoforbk = ReadInt32Attribute(element, kUseVideoForBk);
    page->currentedit = ReadInt32Attribute(element, kCurrentEdit);
    const TiXmlElement* child
        = ReadPagePositions(element, *page, ChapterPageBitmapName(programFolder, page->pageindex, owner.id),
                            ChapterPageClipName(programFolder, page->pageindex, owner.id));
    for (; child != nullptr; child = child->NextSiblingElement()) {
        if (HasName(*child, kButton)) {
            MenuButton& button = AppendButton(*child, *page, programFolder);
            // The clip name contains button.index, which is known after AppendButton, so it cannot
            // be filled in by ReadMenuButton.
            StoreDefaultName(button.outputmedia,
                             ChapterButtonClipName(programFolder, button.width, button.height, button.id,
                                                   page->pageindex, button.index));
        } else if (HasName(*child, kText)) {
            AppendText(*child, *page, kChapterPageKind);
        } else if (HasName(*child, kBtnBack)) {
            // The empty base folder tells ReadOperatedButton to take the stored picture path as it
            // is.
            ReadOperatedButton(*child, page->btnback, std::string());
        } else if (HasName(*child, kBtnPrev)) {
            ReadOperatedButton(*child, page->btnprev, std::string());
        } else if (HasName(*child, kBtnNext)) {
            ReadOperatedButton(*child, page->btnnext, std::string());
        }
    }
    owner.chapters.push_back(std::move(page));
}

// Fills the page the project already has, so buttons and texts are added after those already
// there.
void ReadGuidePage(const TiXmlElement& element, GuidePage& page, const std::string& programFolder)
{
    page.duration = ReadInt32Attribute(element, kDuration);
    page.usevideoforbk = ReadInt32Attribute(element, kUseVideoForBk);
    // The guide page has no default bitmap name: if the file gives none, outputbackground stays
    // empty.
    const TiXmlElement* child = ReadPagePositions(element, page, std::string(), GuidePageClipName(programFolder));
    for (; child != nullptr; child = child->NextSiblingElement()) {
        if (HasName(*child, kButton)) {
            MenuButton& button = AppendButton(*child, page, programFolder);
            // Named by position alone, unlike the title and chapter clips, which also use the
            // button's size and id.
            StoreDefaultName(button.outputmedia, GuideButtonClipName(programFolder, button.index));
        } else if (HasName(*child, kText)) {
            AppendText(*child, page, kGuidePageKind);
        } else if (HasName(*child, kBtnPlay)) {
            ReadOperatedButton(*child, page.btnplay, std::string());
        } else if (HasName(*child, kBtnIntoTitle)) {
            ReadOperatedButton(*child, page.btnintotitle, std::string());
        }
    }
}

// The position is passed in because the default names need it before the page joins the project's
// list.
std::unique_ptr<TitlePage> ReadTitlePage(const TiXmlElement& element, std::int32_t pageindex,
                                         const std::string& programFolder)
{
    auto page = std::make_unique<TitlePage>();
    page->pageindex = pageindex;
    page->duration = ReadInt32Attribute(element, kDuration);
    page->usevideoforbk = ReadInt32Attribute(element, kUseVideoForBk);
    page->currentedit = ReadInt32Attribute(element, kCurrentEdit);
    page->enablechapter = ReadInt32Attribute(element, kEnableChapter);
    const TiXmlElement* child = ReadPagePositions(element, *page, TitlePageBitmapName(programFolder, pageindex),
                                                  TitlePageClipName(programFolder, pageindex));
    for (; child != nullptr; child = child->NextSiblingElement()) {
        if (HasName(*child, kButton)) {
            MenuButton& button = AppendButton(*child, *page, programFolder);
            // Uses the title's id and not its index, so the name does not depend on the button's
            // place on the page.
            StoreDefaultName(button.outputmedia,
                             TitleButtonClipName(programFolder, button.width, button.height, button.id));
        } else if (HasName(*child, kText)) {
            AppendText(*child, *page, kTitlePageKind);
        } else if (HasName(*child, kBtnPrev)) {
            ReadOperatedButton(*child, page->btnprev, std::string());
        } else if (HasName(*child, kBtnNext)) {
            ReadOperatedButton(*child, page->btnnext, std::string());
        } else if (HasName(*child, kBtnBack)) {
            ReadOperatedButton(*child, page->btnback, std::string());
        } else if (HasName(*child, kBtnPlayMovie)) {
            ReadOperatedButton(*child, page->btnplaymovie, std::string());
        }
    }
    return page;
}

void ReadTemplateElement(const TiXmlElement& element, MenuTemplateState& templateState)
{
    const std::string path = ElementText(&element);
    // With the template file gone, the template loaded earlier stays in force. If several template
    // elements name existing files, the last one counts.
    if (!IsExistingFile(path))
        return;
    templateState.CurrentTemplatePath = path;
    // An existing model is emptied and filled again, not replaced, so its address stays the same.
    if (templateState.TemplateModel)
        FreeMenuProject(*templateState.TemplateModel);
    else
        templateState.TemplateModel = std::make_unique<MenuProject>();
    LoadMenuTemplate(path, templateState.TemplateModel.get());
}

} // namespace

// Looks in folder for the file that storedPath names. With the folder "/menus/", both
// "C:\old\a.jpg" and "/old/a.jpg" become "/menus/a.jpg" if that file exists. The result is empty
// otherwise, and also for a bare "a.jpg", which has no separator.
std::string RebasedPath(std::string_view storedPath, const std::string& folder)
{
    const std::size_t separator = storedPath.find_last_of("/\\");
    if (separator == std::string_view::npos)
        return std::string();
    const std::string_view name = storedPath.substr(separator + 1);
    // A path ending in a separator or in a dot name refers to a folder, not a file.
    if (name.empty() || name == "." || name == "..")
        return std::string();
    // Joined without a separator, so folder must end in one.
    const std::string path = folder + std::string(name);
    return IsExistingFile(path) ? path : std::string();
}

void ReadMenuButton(const TiXmlElement& element, MenuButton& button, const std::string& programFolder)
{
    // Must be set before the chapter pages are read below, since their default file names contain
    // it.
    button.id = ReadInt32Attribute(element, kId);
    button.bStillImage = ReadInt32Attribute(element, kBStillImage);
    button.ownertype = ReadInt32Attribute(element, kOwnerType);
    button.opacity = LimitedOpacity(element);
    button.x = ReadInt32Attribute(element, kX, kPagePositionBounds);
    button.y = ReadInt32Attribute(element, kY, kPagePositionBounds);
    button.width = ReadInt32Attribute(element, kWidth, kPageSizeBounds);
    button.height = ReadInt32Attribute(element, kHeight, kPageSizeBounds);
    button.starttime = ReadInt32Attribute(element, kStartTime);
    button.endtime = ReadInt32Attribute(element, kEndTime);
    button.duration = ReadInt32Attribute(element, kDuration);
    button.supportsetendtime = ReadInt32Attribute(element, kSupportSetEndTime);
    button.supportseeking = ReadInt32Attribute(element, kSupportSeeking);

    // Children go by position: picture, source and clip for every button, then face name, caption
    // and preview picture for a title button.
    const TiXmlElement* child = element.FirstChildElement();
    ReadPathField(child, button.background);
    child = NextElement(child);
    ReadPathField(child, button.sourcemedia);
    child = NextElement(child);
    ReadPathField(child, button.outputmedia);
    // Other buttons end here: their title fields keep the defaults and further children are not
    // read, so they get no chapter pages.
    if (button.ownertype != kTitleButtonOwnerType)
        return;

    child = NextElement(child);
    ReadCutTextField(child, button.font.lfFaceName);
    button.previewstarttime = ReadInt32Attribute(element, kPreviewStartTime);
    button.bDisableBK = ReadInt32Attribute(element, kBDisableBK);
    button.bUseOtherImageForBK = ReadInt32Attribute(element, kBUseOtherImageForBK);
    button.clrfont = ReadColorRefAttribute(element, kClrFont);
    ReadFontAttributes(element, button.font);
    child = NextElement(child);
    ReadCutTextField(child, button.text);
    child = NextElement(child);
    ReadPathField(child, button.previewbkimage);
    // Every element after the sixth is a chapter page, whatever its name.
    for (child = NextElement(child); child != nullptr; child = child->NextSiblingElement())
        ReadChapterPage(*child, button, programFolder);
}

void ReadMenuText(const TiXmlElement& element, MenuText& text)
{
    // Clears leftovers from earlier use, including the index and owner fields, which the caller
    // sets afterwards.
    text = MenuText{};
    text.opacity = LimitedOpacity(element);
    text.x = ReadInt32Attribute(element, kX, kPagePositionBounds);
    text.y = ReadInt32Attribute(element, kY, kPagePositionBounds);
    text.width = ReadInt32Attribute(element, kWidth, kPageSizeBounds);
    text.height = ReadInt32Attribute(element, kHeight, kPageSizeBounds);
    text.color = ReadColorRefAttribute(element, kColor);
    ReadFontAttributes(element, text.font);
    text.lineheight = ReadInt32Attribute(element, kLineHeight);

    // The order here is picture, content, face name; in a title button the face name comes before
    // the caption.
    const TiXmlElement* child = element.FirstChildElement();
    ReadPathField(child, text.background);
    child = NextElement(child);
    text.content = WideFromUtf8(ElementText(child));
    child = NextElement(child);
    ReadCutTextField(child, text.font.lfFaceName);
}

void ReadOperatedButton(const TiXmlElement& element, OperatedButton& button, const std::string& baseFolder)
{
    // Starts from the defaults so that nothing from an earlier load remains.
    button = OperatedButton{};
    button.kind = OperatedButtonKind(element);
    button.disable = ReadInt32Attribute(element, kDisable);
    // Taken as stored, not limited to 0 to 1 as for page buttons and texts.
    button.opacity = ReadFloatAttribute(element, kOpacity).value_or(1.0f);
    button.left = ReadInt32Attribute(element, kLeft, kPagePositionBounds);
    button.top = ReadInt32Attribute(element, kTop, kPagePositionBounds);
    button.right = ReadInt32Attribute(element, kRight, kPagePositionBounds);
    button.bottom = ReadInt32Attribute(element, kBottom, kPagePositionBounds);
    button.colorfont = ReadColorRefAttribute(element, kColorFont);
    ReadFontAttributes(element, button.font);

    const TiXmlElement* child = element.FirstChildElement();
    // With a base folder, the stored folder is ignored and the picture is looked for by its file
    // name in baseFolder; if it is not there, an empty path is stored.
    if (baseFolder.empty())
        ReadPathField(child, button.background);
    else
        StorePathField(RebasedPath(ElementText(child), baseFolder), button.background);
    child = NextElement(child);
    ReadCutTextField(child, button.content);
    child = NextElement(child);
    ReadCutTextField(child, button.font.lfFaceName);
}

bool LoadMenuProject(MenuProject* project, const std::string& path, const std::string& programFolder,
                     MenuTemplateState& templateState)
{
    // The caller supplies the guide page; it is filled here, not created. Titles are added to
    // those present, so a project used before should go through FreeMenuProject first.
    if (project == nullptr || project->guide == nullptr || !IsExistingFile(path))
        return false;
    TiXmlDocument document;
    if (!LoadXmlFile(path, document))
        return false;
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr)
        return false;

    project->enable = ReadInt32Attribute(*root, kEnable);
    std::int32_t editMode = ReadInt32Attribute(*root, kCurrentEditMode);
    // Negative values become 0 first, because the remainder of a negative number is not positive:
    // -4 % 3 is -1. Larger values wrap, so 5 becomes 2.
    if (editMode < 0)
        editMode = 0;
    project->currenteditmode = editMode % 3;
    project->enableguide = ReadInt32Attribute(*root, kEnableGuide);
    project->enabletitle = ReadInt32Attribute(*root, kEnableTitle);

    const TiXmlElement* guide = root->FirstChildElement();
    // The settings above are already stored by now, so false from here does not mean an unchanged
    // project.
    if (guide == nullptr)
        return false;
    // The first child is the guide page whatever its name, so the loop below starts with the one
    // after it.
    ReadGuidePage(*guide, *project->guide, programFolder);
    // Children with other names are passed over. Title positions count titles alone, so a template
    // element between two titles leaves no gap.
    for (const TiXmlElement* child = guide->NextSiblingElement(); child; child = child->NextSiblingElement()) {
        if (HasName(*child, kTemplate))
            ReadTemplateElement(*child, templateState);
        else if (HasName(*child, kTitle))
            project->titles.push_back(ReadTitlePage(*child, PositionOf(project->titles.size()), programFolder));
    }
    return true;
}
