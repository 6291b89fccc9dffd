/*
 * Turns the menu XML into render records, walking child elements partly by position and partly by
 * name. The project is reset first, then the root's first child fills the guide page and later
 * title elements become title pages; title buttons read their own chapter pages, whose buttons go
 * through the same button reader again. A button's page and index are set before its element is
 * read, because its clip name is made from them. Numeric attributes replace a default only when
 * they parse. The job file is loaded at most once per reader and shared by the still-image titles.
 */
#include "menuproject/renderproject/RenderProjectReader.h"
#include "platform/WholeFile.h"

#include "common/JobFileNames.h"
#include "common/LogFontAttributes.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/menufile/MenuXmlNames.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "menuproject/renderproject/ButtonRecord.h"
#include "menuproject/renderproject/ChapterPageRecord.h"
#include "menuproject/renderproject/PageSize.h"
#include "menuproject/renderproject/PalScaling.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>

namespace {

using namespace MenuXml;

// Units of the designed text fields, the terminator included.
constexpr std::size_t kCaptionUnits = 260;
constexpr std::size_t kContentUnits = 100;
constexpr std::size_t kTextUnits = 260;

// Attribute of a text that the renderer reads and does not use; the designer's writer
// does not write it.
constexpr char kStatic[] = "static";

using Bounds = MenuNumberBounds;

// Ids and switches are only compared, never computed with: any 32-bit value does.
constexpr Bounds kAnyValue{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
constexpr Bounds kPosition = kPagePositionBounds;
constexpr Bounds kSize = kPageSizeBounds;
// No letter is taller or wider than a page (negative heights are character heights).
constexpr Bounds kFontPixels{-kPalPageHeight, kPalPageHeight};
constexpr Bounds kFontWeight{0, 1000};
// Escapement and orientation count tenths of a degree, so 3600 is one full turn either way.
constexpr Bounds kTenthsOfADegree{-3600, 3600};
// A page is one clip of a menu VOB file, which holds at most 1 GiB: about an hour at the
// lowest DVD rates (the designer offers 5 to 60 seconds).
constexpr Bounds kPageSeconds{0, 3600};
// Seconds into a source: chapter points are written as hours, minutes and seconds within
// one day, and no disc plays longer.
constexpr Bounds kSourceSeconds{0, 24 * 3600 - 1};

// A missing attribute, or one that is not a number of 32 bits, leaves the field as it
// was; a number beyond the bounds gives the nearest bound.
void ReadInt(const TiXmlElement& element, const char* name, std::int32_t& field, Bounds bounds)
{
    // The 32-bit range is checked before the cast, which would otherwise turn 4294967297 into 1.
    // Under kPageSeconds 5000 becomes 3600, while 4294967297 leaves the field alone.
    const char* text = element.Attribute(name);
    const std::optional<std::int64_t> value = text ? ParseInteger(text) : std::nullopt;
    if (value && *value >= std::numeric_limits<std::int32_t>::min()
        && *value <= std::numeric_limits<std::int32_t>::max())
        field = std::clamp(static_cast<std::int32_t>(*value), bounds.lowest, bounds.highest);
}

// Takes the signed and the unsigned spelling of 32 bits: -1 and 4294967295 both store 0xFFFFFFFF.
// A missing attribute or anything outside that range leaves the field as it was.
void ReadColor(const TiXmlElement& element, const char* name, COLORREF& field)
{
    const char* text = element.Attribute(name);
    const std::optional<std::int64_t> value = text ? ParseInteger(text) : std::nullopt;
    if (value && *value >= std::numeric_limits<std::int32_t>::min()
        && *value <= std::numeric_limits<std::uint32_t>::max())
        field = static_cast<COLORREF>(*value);
}

// Keeps fractions. A missing or unreadable attribute leaves the field as it was, and 90000 under
// kSourceSeconds becomes 86399.
void ReadReal(const TiXmlElement& element, const char* name, double& field, Bounds bounds)
{
    const char* text = element.Attribute(name);
    if (const std::optional<double> value = text ? ParseReal(text) : std::nullopt)
        field = std::clamp<double>(*value, bounds.lowest, bounds.highest);
}

// Page buttons and texts ask for the limit and get 0 to 1; navigation buttons keep the number as
// written. Without a readable float the field stays as it was.
void ReadOpacity(const TiXmlElement& element, float& field, bool limited)
{
    if (const std::optional<float> value = ReadFloatAttribute(element, kOpacity))
        field = limited ? std::clamp(*value, 0.0f, 1.0f) : *value;
}

// The bounds of a 32-bit font field; the one-byte fields keep the low byte of any value.
Bounds FontBounds(const LogFontAttribute& attribute)
{
    if (attribute.byteField)
        return kAnyValue;
    if (attribute.wideField == &LogFont::lfWeight)
        return kFontWeight;
    if (attribute.wideField == &LogFont::lfEscapement || attribute.wideField == &LogFont::lfOrientation)
        return kTenthsOfADegree;
    // Every other 32-bit font field is treated as a pixel size.
    return kFontPixels;
}

void ReadFontAttributes(const TiXmlElement& element, LogFont& font)
{
    for (const LogFontAttribute& attribute : kLogFontAttributes) {
        // Starts from the font's present value, so that a missing attribute stores back what was
        // there.
        std::int32_t value = attribute.valueIn(font);
        ReadInt(element, attribute.name, value, FontBounds(attribute));
        attribute.store(font, value);
    }
}

void ReadFaceName(const TiXmlElement* element, LogFont& font)
{
    // Cleared first so that nothing of an earlier name stays behind a shorter new one.
    ClearField(font.lfFaceName);
    ReadCutTextField(element, font.lfFaceName);
}

// An element's text cut to a designed field of `units` units, terminator included.
QString ReadCutText(const TiXmlElement* element, std::size_t units)
{
    // The zeroed buffer stands in for a fixed field, so 260 units leave 259 for the text, and a
    // character that would straddle the limit is dropped whole.
    std::u16string field(units, u'\0');
    ReadCutTextField(element, field.data(), field.size());
    return QString::fromStdU16String(ReadWideField(field.data(), field.size()));
}

} // namespace

// The folder is put before the job file name as it stands, with no separator inserted.
RenderProjectReader::RenderProjectReader(bool palScaling, std::string programFolder)
    : m_palScaling(palScaling)
    , m_programFolder(std::move(programFolder))
{
}

// Reads on top of what the project holds: title pages are appended and missing attributes keep
// their values. Reading into a used project therefore needs the reset that LoadRenderProject does
// first.
bool RenderProjectReader::ReadRenderProject(RenderProject& project, const std::string& path)
{
    if (!project.guide)
        return false;
    TiXmlDocument document;
    if (!LoadXmlFile(path, document))
        return false;
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return false;
    ReadInt(*root, kEnable, project.enable, kAnyValue);
    ReadInt(*root, kCurrentEditMode, project.currenteditmode, kAnyValue);
    // Negative modes become 0 and larger ones wrap around: -4 gives 0, 5 gives 2.
    project.currenteditmode = std::max(project.currenteditmode, 0) % 3;
    ReadInt(*root, kEnableGuide, project.enableguide, kAnyValue);
    ReadInt(*root, kEnableTitle, project.enabletitle, kAnyValue);

    // The guide page is the first child element whatever its name; only the children after it are
    // matched by name.
    const TiXmlElement* guide = root->FirstChildElement();
    if (!guide)
        return true;
    project.hasPages = true;
    ReadGuidePage(*guide, *project.guide);

    // Elements with another name are skipped without using up an index, so the title pages are
    // numbered from 0 without gaps, and their clip names with them.
    for (const TiXmlElement* child = guide->NextSiblingElement(); child; child = child->NextSiblingElement()) {
        if (HasName(*child, kTitle))
            project.titlePages.push_back(
                ReadTitlePage(*child, PositionOf(project.titlePages.size()), project.enableguide));
    }
    // Without a title page the guide's title-list button leads nowhere and is not shown.
    if (project.titlePages.empty())
        project.guide->intoTitle.disable = 1;
    return true;
}

// Reads the leading children, which are told apart by order alone: background, page bitmap, clip,
// music and perhaps video. Returns the first child after them, or null when the page ends sooner,
// and the callers go on by name from there. usevideoforbk has to be read before this call, since
// it decides whether a video element is expected.
const TiXmlElement* RenderProjectReader::ReadPagePositions(const TiXmlElement& element, RenderPage& page)
{
    const TiXmlElement* child = element.FirstChildElement();
    page.background = ElementText(child);
    child = NextElement(child);
    page.outputbackground = ElementText(child);
    // The third child names the clip; the clip's designed name is used instead.
    child = NextElement(NextElement(child));
    if (child) {
        ReadReal(*child, kStartTime, page.musicStart, kSourceSeconds);
        page.musicPath = ElementText(child);
        child = NextElement(child);
    }
    // With the switch off, the element after the music already belongs to the named children and
    // must not be consumed here.
    if (page.usevideoforbk != 0 && child) {
        ReadReal(*child, kStartTime, page.videoStart, kSourceSeconds);
        page.videoPath = ElementText(child);
        child = NextElement(child);
    }
    return child;
}

void RenderProjectReader::ReadGuidePage(const TiXmlElement& element, GuidePageRecord& page)
{
    // A missing duration keeps the 10 seconds that the record's constructor sets.
    ReadInt(element, kDuration, page.duration, kPageSeconds);
    ReadInt(element, kUseVideoForBk, page.usevideoforbk, kAnyValue);
    page.outputmedia = GuidePageClipName(m_programFolder);
    for (const TiXmlElement* child = ReadPagePositions(element, page); child; child = child->NextSiblingElement()) {
        if (HasName(*child, kButton)) {
            auto button = std::make_unique<ButtonRecord>();
            button->ownerPage = &page;
            // The button is not in the list yet, so the list's size is its position. A text is
            // already in its list when it is numbered, hence the minus one below.
            button->index = PositionOf(page.buttons.size());
            ReadRenderButton(*child, *button);
            page.buttons.push_back(std::move(button));
        } else if (HasName(*child, kText)) {
            // The reference holds only until texts grows again; nothing appends to it before the
            // last use below.
            TextRecord& text = page.texts.emplace_back();
            ReadRenderText(*child, text);
            text.index = PositionOf(page.texts.size() - 1);
            // Texts carry 0 for the guide page, 1 for a title page and 2 for a chapter page, one
            // less than the RenderPageKind numbers.
            text.ownerKind = 0;
            text.ownerPage = &page;
        } else if (HasName(*child, kBtnPlay)) {
            ReadRenderOperatedButton(*child, page.play);
        } else if (HasName(*child, kBtnIntoTitle)) {
            ReadRenderOperatedButton(*child, page.intoTitle);
        }
    }
}

std::unique_ptr<TitlePageRecord> RenderProjectReader::ReadTitlePage(const TiXmlElement& element, std::int32_t pageIndex,
                                                                    std::int32_t enableguide)
{
    // The page lives on the heap, so the ownerPage pointers handed out below stay valid when the
    // unique_ptr moves into the project.
    auto page = std::make_unique<TitlePageRecord>();
    page->pageIndex = pageIndex;
    ReadInt(element, kDuration, page->duration, kPageSeconds);
    ReadInt(element, kUseVideoForBk, page->usevideoforbk, kAnyValue);
    ReadInt(element, kCurrentEdit, page->currentedit, kAnyValue);
    ReadInt(element, kEnableChapter, page->enablechapter, kAnyValue);
    page->outputmedia = TitlePageClipName(m_programFolder, pageIndex);
    for (const TiXmlElement* child = ReadPagePositions(element, *page); child; child = child->NextSiblingElement()) {
        if (HasName(*child, kButton)) {
            // In the list before it is read, so that its chapter pages can be selected.
            auto& button = page->buttons.emplace_back(std::make_unique<ButtonRecord>());
            button->ownerPage = page.get();
            button->index = PositionOf(page->buttons.size() - 1);
            ReadRenderButton(*child, *button);
        } else if (HasName(*child, kText)) {
            TextRecord& text = page->texts.emplace_back();
            ReadRenderText(*child, text);
            text.index = PositionOf(page->texts.size() - 1);
            text.ownerKind = 1;
            text.ownerPage = page.get();
        } else if (HasName(*child, kBtnPrev)) {
            ReadRenderOperatedButton(*child, page->prev);
        } else if (HasName(*child, kBtnNext)) {
            ReadRenderOperatedButton(*child, page->next);
        } else if (HasName(*child, kBtnBack)) {
            ReadRenderOperatedButton(*child, page->back);
            // Set after the read, which resets the whole record. The guide switch overrules the
            // element's own disable attribute both ways: 0 hides the button, any other value shows
            // it.
            page->back.disable = enableguide == 0 ? 1 : 0;
        } else if (HasName(*child, kBtnPlayMovie)) {
            ReadRenderOperatedButton(*child, page->playMovie);
        }
    }
    return page;
}

// The owner's id and duration must already be read, because the clip name and the chapter buttons
// take them over. The page joins the owner's list only once it is completely read.
void RenderProjectReader::ReadChapterPage(const TiXmlElement& element, ButtonRecord& owner)
{
    auto page = std::make_unique<ChapterPageRecord>();
    // The page is not in the list yet, so the first chapter page of a button gets 0.
    page->chapterPageIndex = PositionOf(owner.chapterPages.size());
    page->ownerButton = &owner;
    ReadInt(element, kDuration, page->duration, kPageSeconds);
    ReadInt(element, kUseVideoForBk, page->usevideoforbk, kAnyValue);
    ReadInt(element, kCurrentEdit, page->currentedit, kAnyValue);
    page->outputmedia = ChapterPageClipName(m_programFolder, page->chapterPageIndex, owner.id);
    for (const TiXmlElement* child = ReadPagePositions(element, *page); child; child = child->NextSiblingElement()) {
        if (HasName(*child, kButton)) {
            auto button = std::make_unique<ButtonRecord>();
            button->ownerPage = page.get();
            button->index = PositionOf(page->buttons.size());
            ReadRenderButton(*child, *button);
            // Replaces whatever duration the chapter button's own element gave, so this has to
            // follow the read.
            button->duration = owner.duration;
            page->buttons.push_back(std::move(button));
        } else if (HasName(*child, kText)) {
            TextRecord& text = page->texts.emplace_back();
            ReadRenderText(*child, text);
            text.index = PositionOf(page->texts.size() - 1);
            text.ownerKind = 2;
            text.ownerPage = page.get();
        } else if (HasName(*child, kBtnBack)) {
            ReadRenderOperatedButton(*child, page->back);
        } else if (HasName(*child, kBtnPrev)) {
            ReadRenderOperatedButton(*child, page->prev);
        } else if (HasName(*child, kBtnNext)) {
            ReadRenderOperatedButton(*child, page->next);
        }
    }
    owner.chapterPages.push_back(std::move(page));
}

// The caller must have set ownerPage and index. Children are taken by order: background, source
// media and clip, then for a title button face name, caption, preview image and, from the seventh
// on, chapter pages.
void RenderProjectReader::ReadRenderButton(const TiXmlElement& element, ButtonRecord& button)
{
    ReadInt(element, kId, button.id, kAnyValue);
    ReadInt(element, kBStillImage, button.bStillImage, kAnyValue);
    // The id has to be read by now, since the title is looked up in the job file by it.
    if (button.bStillImage != 0)
        ReadTitleMedia(button);
    ReadInt(element, kOwnerType, button.ownertype, kAnyValue);
    ReadOpacity(element, button.opacity, true);
    ReadInt(element, kX, button.x, kPosition);
    ReadInt(element, kY, button.y, kPosition);
    ReadInt(element, kWidth, button.width, kSize);
    ReadInt(element, kHeight, button.height, kSize);
    ReadInt(element, kStartTime, button.starttime, kSourceSeconds);
    ReadInt(element, kEndTime, button.endtime, kSourceSeconds);
    ReadInt(element, kDuration, button.duration, kSourceSeconds);
    ReadInt(element, kSupportSetEndTime, button.supportsetendtime, kAnyValue);
    ReadInt(element, kSupportSeeking, button.supportseeking, kAnyValue);

    const TiXmlElement* child = element.FirstChildElement();
    button.background = ElementText(child);
    child = NextElement(child);
    button.sourcemedia = ElementText(child);
    // The third child names the motion clip; its designed name is used instead, made
    // from the size as designed, before the PAL stretch.
    child = NextElement(child);
    button.outputmedia = ButtonClipName(button);

    // Any other owner type, an unknown one included, ends here: font, caption and preview fields
    // keep their defaults.
    if (button.ownertype != kTitleButtonOwnerType) {
        button.chapterPages.clear();
    } else {
        child = NextElement(child);
        ReadFaceName(child, button.font);
        ReadInt(element, kPreviewStartTime, button.previewstarttime, kSourceSeconds);
        ReadInt(element, kBDisableBK, button.bDisableBK, kAnyValue);
        ReadInt(element, kBUseOtherImageForBK, button.bUseOtherImageForBK, kAnyValue);
        ReadColor(element, kClrFont, button.clrfont);
        ReadFontAttributes(element, button.font);
        child = NextElement(child);
        button.caption = ReadCutText(child, kCaptionUnits);
        child = NextElement(child);
        button.previewbkimage = ElementText(child);
        // Every remaining element counts as a chapter page, whatever its name. Its buttons come
        // back through this method, each with a record of its own.
        for (child = NextElement(child); child; child = child->NextSiblingElement())
            ReadChapterPage(*child, button);
    }
    // Runs last and once for either kind of button. A second stretch would make 144 lines out of a
    // designed 100 instead of 120.
    ScaleButtonToPal(button, m_palScaling);
}

void RenderProjectReader::ReadRenderOperatedButton(const TiXmlElement& element, OperatedButtonRecord& button)
{
    // When a page holds the same navigation element twice, the later one wins completely; no
    // attribute of the earlier one shines through.
    button = OperatedButtonRecord{};
    ReadInt(element, kDisable, button.disable, kAnyValue);
    ReadOpacity(element, button.opacity, false);
    ReadInt(element, kLeft, button.left, kPosition);
    ReadInt(element, kTop, button.top, kPosition);
    ReadInt(element, kRight, button.right, kPosition);
    ReadInt(element, kBottom, button.bottom, kPosition);
    ReadColor(element, kColorFont, button.colorfont);
    ReadFontAttributes(element, button.font);
    const TiXmlElement* child = element.FirstChildElement();
    button.background = ElementText(child);
    child = NextElement(child);
    // Here the caption comes before the face name, the reverse of the order in a title button.
    button.content = ReadCutText(child, kContentUnits);
    ReadFaceName(NextElement(child), button.font);
    ScaleOperatedButtonToPal(button, m_palScaling);
}

void RenderProjectReader::ReadRenderText(const TiXmlElement& element, TextRecord& text)
{
    ReadInt(element, kStatic, text.isStatic, kAnyValue);
    ReadOpacity(element, text.opacity, true);
    ReadInt(element, kX, text.x, kPosition);
    ReadInt(element, kY, text.y, kPosition);
    ReadInt(element, kWidth, text.width, kSize);
    ReadInt(element, kHeight, text.height, kSize);
    ReadColor(element, kColor, text.color);
    ReadFontAttributes(element, text.font);
    ReadInt(element, kLineHeight, text.lineheight, kPosition);
    // By order again: background, text, face name. An extra element among them would shift the
    // ones after it into the wrong fields.
    const TiXmlElement* child = element.FirstChildElement();
    text.background = ElementText(child);
    child = NextElement(child);
    text.text = ReadCutText(child, kTextUnits);
    ReadFaceName(NextElement(child), text.font);
    ScaleTextToPal(text, m_palScaling);
}

// Failures are quiet. Without a job file or a job of this id, the duration, pictures and music
// keep their defaults, and the button is still read to its end.
void RenderProjectReader::ReadTitleMedia(ButtonRecord& button)
{
    // The outer optional tells whether a read was tried, the inner one whether it succeeded. A
    // failed read is thus remembered too and not repeated for the next button.
    if (!m_jobFile)
        m_jobFile = ReadJobFile(m_programFolder + kJobFileName);
    if (!*m_jobFile)
        return;
    const std::vector<TitleJob>& titles = **m_jobFile;
    // When several jobs share an id, the first one is used.
    const auto title
        = std::find_if(titles.begin(), titles.end(), [&](const TitleJob& job) { return job.id == button.id; });
    if (title == titles.end())
        return;
    button.titleDuration = title->duration;
    for (const TitleJobImage& image : title->images) {
        // Only the picture itself is checked; the thumbnail path is taken over even when that file
        // does not exist. Skipped pictures leave no gap, so positions here can differ from those
        // in the job.
        if (IsExistingFile(image.sourcePath))
            button.images.push_back({image.sourcePath, image.thumbnailPath});
    }
    if (IsExistingFile(title->musicPath))
        button.musicPath = title->musicPath;
}

// Needs ownerPage, index and id, and for title and chapter buttons also the width and height
// before the PAL stretch, which would change the name.
std::string RenderProjectReader::ButtonClipName(const ButtonRecord& button) const
{
    switch (button.ownerPage->kind) {
    case RenderPageKind::Guide:
        return GuideButtonClipName(m_programFolder, button.index);
    case RenderPageKind::Title:
        return TitleButtonClipName(m_programFolder, button.width, button.height, button.id);
    case RenderPageKind::Chapter:
        // The cast holds because ChapterPageRecord is the record that passes the Chapter kind to
        // RenderPage.
        return ChapterButtonClipName(m_programFolder, button.width, button.height, button.id,
                                     static_cast<const ChapterPageRecord*>(button.ownerPage)->chapterPageIndex,
                                     button.index);
    }
    // Reached only if kind held a number outside the enumeration.
    return {};
}

// The old pages and buttons are destroyed before the file is opened, so pointers into them end
// here, and after a false result the project holds just the fresh defaults. The guide record is
// created first because the reader refuses a project without one. The reader keeps its job file
// between calls, so a job file changed later is seen only by a new reader.
bool LoadRenderProject(RenderProject& project, RenderProjectReader& reader, const std::string& programFolder)
{
    project = RenderProject{};
    project.guide = std::make_unique<GuidePageRecord>();
    return reader.ReadRenderProject(project, MenuRenderProjectPath(programFolder));
}
