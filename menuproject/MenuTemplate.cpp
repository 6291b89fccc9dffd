/*
 * Saves a project as a menu template and reads one back, into a model alone or also into a target
 * project. Reading goes from the .qvmt file to the name it stores, from there to the XML in the
 * folder of that name, and then through TemplateReader, which fills the model first and copies
 * each part on to the target. TemplateWriter produces the same layout and remembers failed image
 * copies without stopping. Both sides depend on one order of elements: the guide page comes first,
 * and each page starts with its background, music and, when flagged, video.
 */
#include "menuproject/MenuTemplate.h"

#include "menuproject/ChapterPage.h"
#include "menuproject/FileCopy.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProject.h"
#include "menuproject/MenuProjectReader.h"
#include "menuproject/MenuProjectWriter.h"
#include "menuproject/MenuText.h"
#include "menuproject/menufile/MenuXmlNames.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WholeFile.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>

namespace {

using namespace MenuXml;

// Must stay lower case, because WithTemplateExtension lowers just the path's characters before
// comparing.
constexpr std::string_view kTemplateExtension = ".qvmt";
// The readers take the name from the first 260 bytes of the .qvmt file.
constexpr std::size_t kTemplateNameUnits = 130;

// Path fields of the model hold UTF-16 while the file functions take UTF-8, hence the conversion.
bool IsExistingFieldFile(std::u16string_view path)
{
    return IsExistingFile(Utf8FromWide(path));
}

// The comparison ignores case and keeps the spelling found: "a/x.QVMT" comes back unchanged, "a/x"
// becomes "a/x.qvmt", and "a/x.xml" becomes "a/x.xml.qvmt".
std::string WithTemplateExtension(const std::string& path)
{
    // Keeps the subtraction in the next step from wrapping around for a path shorter than the
    // extension.
    if (path.size() >= kTemplateExtension.size()) {
        const std::string_view end = std::string_view(path).substr(path.size() - kTemplateExtension.size());
        if (std::equal(end.begin(), end.end(), kTemplateExtension.begin(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
            return path;
    }
    return path + std::string(kTemplateExtension);
}

// Accepts surrogates solely as a high unit followed directly by a low one. SaveMenuTemplate turns
// the name into UTF-16 and ReadTemplateName turns it back, and an unpaired surrogate has no UTF-8
// form to make that round trip.
bool IsValidUtf16(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            // Steps over the low half of the pair, which the next round would otherwise reject as
            // a lone low surrogate.
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// The name names a folder and a file beside the .qvmt file: it must stay a plain name
// that the readers can take back whole.
bool IsPlainTemplateName(std::u16string_view name)
{
    // A slash or a dot name would lead out of the template's own folder, and a NUL would end the
    // stored name early when ReadTemplateName scans for the terminator.
    return !name.empty() && name.size() <= kTemplateNameUnits && name != u"." && name != u".."
        && name.find_first_of(u"/\\") == std::u16string_view::npos && name.find(u'\0') == std::u16string_view::npos
        && IsValidUtf16(name);
}

// The extension of the image's file name, from its last dot, the dot included; a dot in
// a folder name is no extension.
std::string FileNameExtension(const std::string& path)
{
    const std::size_t nameStart = path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1;
    // For "a.b/pic" the last dot is at 1 and the file name starts at 4, so the result is empty;
    // "a.b/pic.old.jpg" gives ".jpg".
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart)
        return std::string();
    return path.substr(dot);
}

// Assigns the whole button, caption, font, image and position included, and then puts back the
// flag that was set aside, so a button switched off in the target stays off.
void CopyExceptDisable(const OperatedButton& from, OperatedButton& to)
{
    const std::int32_t disable = to.disable;
    to = from;
    to.disable = disable;
}

// The copy belongs to the page, and its index, owner kind and owner pointer are set anew, because
// those of the source describe another page or none. The source may therefore be a text that was
// just read and sits on no page yet.
void AppendTextCopy(const MenuText& text, MenuPage& page, std::int32_t ownerkind)
{
    auto copy = std::make_unique<MenuText>(text);
    // Taken before the push, so the size is the new text's own position: on a page with two texts
    // the copy gets index 2.
    copy->index = PositionOf(page.texts.size());
    copy->ownerkind = ownerkind;
    copy->ownerpage = &page;
    page.texts.push_back(std::move(copy));
}

// Chapter pages hang below the title buttons, so a title page without buttons has none to visit.
template <typename Action> void ForEachChapterPage(TitlePage& page, Action action)
{
    for (const auto& button : page.buttons) {
        for (const auto& chapter : button->chapters)
            action(*chapter);
    }
}

// Chapter pages repeat the texts of their title page, so both are emptied together before new
// texts are appended; otherwise the old ones would remain in front of them.
void ReleaseTexts(TitlePage& page)
{
    page.texts.clear();
    ForEachChapterPage(page, [](ChapterPage& chapter) { chapter.texts.clear(); });
}

// A chapter page under a title page takes the title page's navigation buttons and
// duration, and the sound and background of look, each file only while it exists.
void TakeChapterLook(ChapterPage& chapter, const TitlePage& titlePage, const MenuPage& look)
{
    // The buttons come from titlePage and not from look, so titlePage must have received its new
    // buttons before this runs. For a paired page both arguments are the same target page; for a
    // repeated page look is the template's page.
    CopyExceptDisable(titlePage.btnback, chapter.btnback);
    CopyExceptDisable(titlePage.btnnext, chapter.btnnext);
    CopyExceptDisable(titlePage.btnprev, chapter.btnprev);
    chapter.duration = titlePage.duration;
    // If the music file is missing, the chapter keeps its own music and start time, which change
    // together or not at all.
    if (IsExistingFieldFile(FieldText(look.backgroundmusic))) {
        chapter.musicstarttime = look.musicstarttime;
        CopyField(chapter.backgroundmusic, look.backgroundmusic);
    }
    if (IsExistingFieldFile(FieldText(look.background)))
        CopyField(chapter.background, look.background);
    // The flag is taken over first and then withdrawn if the video file does not exist, so a
    // chapter page does not end up flagged for a video that is not there.
    chapter.usevideoforbk = look.usevideoforbk;
    if (chapter.usevideoforbk != 0) {
        if (IsExistingFieldFile(FieldText(look.backgroundvideo)))
            CopyField(chapter.backgroundvideo, look.backgroundvideo);
        else
            chapter.usevideoforbk = 0;
    }
    // Also reached when the flag was just withdrawn, so a path left from an earlier look does not
    // linger.
    if (chapter.usevideoforbk == 0)
        ClearField(chapter.backgroundvideo);
}

// Reads a template document into the model and, for ApplyMenuTemplate, into a target.
class TemplateReader {
public:
    // templateFolder must end in a slash, since names are appended to it directly. A null target
    // means that just the model is filled. Model and target are borrowed and must outlive the
    // reader.
    TemplateReader(std::string templateFolder, bool saveForLocal, MenuProject& model, MenuProject* target)
        : m_templateFolder(std::move(templateFolder))
        , m_saveForLocal(saveForLocal)
        , m_model(model)
        , m_target(target)
    {
    }

    // Takes the root's first child element as the guide page whatever its name, and the later
    // title elements as title pages. A root without child elements fails before the target is
    // touched; past that point the result is true.
    bool Read(const TiXmlElement& root)
    {
        if (!m_model.guide)
            m_model.guide = std::make_unique<GuidePage>();
        const TiXmlElement* guide = root.FirstChildElement();
        if (guide == nullptr)
            return false;
        ReadGuide(*guide);
        std::size_t pairedIndex = 0;
        // Elements of other names are skipped without using up a target page, so the second title
        // element pairs with the second target page even with something else between them.
        for (const TiXmlElement* child = guide->NextSiblingElement(); child; child = child->NextSiblingElement()) {
            if (!HasName(*child, kTitle))
                continue;
            TitlePage* paired = nullptr;
            if (m_target != nullptr && pairedIndex < m_target->titles.size())
                paired = m_target->titles[pairedIndex].get();
            ReadTitle(*child, paired);
            ++pairedIndex;
        }
        // Has to wait until the template's pages are all in the model, because the repetition
        // counts and reuses them.
        if (m_target != nullptr)
            RepeatOverRemainingPages();
        return true;
    }

private:
    // Music and video are the paths as written, or looked up in the template folder for
    // a template saved without bsaveforlocal.
    std::string SoundPath(const TiXmlElement* element) const
    {
        const std::string text = ElementText(element);
        return m_saveForLocal ? text : RebasedPath(text, m_templateFolder);
    }

    // Subfolder names must match those that TemplateWriter passes to AppendOperatedButton.
    std::string InnerFolder(const char* name) const { return m_templateFolder + name + "/"; }

    // The music element into the model page and, when it has text, into the target page.
    static void ReadSound(const TiXmlElement* element, const std::string& path, double& modelStart,
                          char16_t (&modelPath)[kMenuPathUnits], double* targetStart,
                          char16_t (*targetPath)[kMenuPathUnits])
    {
        // The model takes the start time and path even from an element without text, while the
        // target keeps its old music or video in that case. targetStart and targetPath are either
        // both null or both set, so testing one is enough.
        modelStart = element ? ReadRealAttribute(*element, kStartTime) : 0;
        StorePathField(path, modelPath);
        if (targetStart == nullptr || !ElementHasText(element))
            return;
        *targetStart = modelStart;
        StorePathField(path, *targetPath);
    }

    // background, music and video by position; returns the first child after them. The
    // target guide page gives up its background and video for the template's; a target
    // title page keeps them unless the template has one.
    const TiXmlElement* ReadPagePositions(const TiXmlElement& pageElement, MenuPage& modelPage, MenuPage* targetPage,
                                          bool guidePage)
    {
        // The first children are identified by position and their names are not checked. With
        // usevideoforbk 0 they are background and music, and the third child is returned; with the
        // flag set the third is the video and the fourth is returned. The caller must therefore
        // store the flag in modelPage before calling.
        const TiXmlElement* child = pageElement.FirstChildElement();
        ClearField(modelPage.background);
        if (ElementHasText(child)) {
            const std::string image = RebasedPath(ElementText(child), m_templateFolder);
            StorePathField(image, modelPage.background);
            // An empty rebased path still replaces the background of a target guide page but
            // leaves that of a title page alone.
            if (targetPage != nullptr && (guidePage || !image.empty()))
                StorePathField(image, targetPage->background);
        }
        child = NextElement(child);
        ReadSound(child, SoundPath(child), modelPage.musicstarttime, modelPage.backgroundmusic,
                  targetPage ? &targetPage->musicstarttime : nullptr,
                  targetPage ? &targetPage->backgroundmusic : nullptr);
        child = NextElement(child);
        if (modelPage.usevideoforbk != 0) {
            ReadSound(child, SoundPath(child), modelPage.videostarttime, modelPage.backgroundvideo,
                      targetPage ? &targetPage->videostarttime : nullptr,
                      targetPage ? &targetPage->backgroundvideo : nullptr);
            return NextElement(child);
        }
        // Without the flag there is no video element to consume, so the current child already
        // belongs to the caller's loop.
        ClearField(modelPage.backgroundvideo);
        if (targetPage != nullptr && guidePage)
            ClearField(targetPage->backgroundvideo);
        return child;
    }

    // Duration and the video flag are stored before ReadPagePositions, which decides by the flag
    // how many children to consume. The remaining children are matched by name and may come in any
    // order.
    void ReadGuide(const TiXmlElement& element)
    {
        GuidePage& model = *m_model.guide;
        GuidePage* target = m_target ? m_target->guide.get() : nullptr;
        model.duration = ReadInt32Attribute(element, kDuration);
        model.usevideoforbk = ReadInt32Attribute(element, kUseVideoForBk);
        if (target != nullptr) {
            target->duration = model.duration;
            target->usevideoforbk = model.usevideoforbk;
        }
        // The target's texts are dropped at the first text element, so a template whose guide page
        // has no text leaves the target's guide texts in place. ReadTitle differs: it drops them
        // in any case.
        bool targetTextsReleased = false;
        for (const TiXmlElement* child = ReadPagePositions(element, model, target, true); child;
             child = child->NextSiblingElement()) {
            if (HasName(*child, kText)) {
                auto text = std::make_unique<MenuText>();
                ReadMenuText(*child, *text);
                if (target != nullptr) {
                    if (!targetTextsReleased)
                        target->texts.clear();
                    targetTextsReleased = true;
                    AppendTextCopy(*text, *target, kGuidePageKind);
                }
                // The text is parsed once and copied to each page, which gives every copy its own
                // index and owner.
                AppendTextCopy(*text, model, kGuidePageKind);
            } else if (HasName(*child, kBtnPlay)) {
                ReadOperatedButton(*child, model.btnplay, InnerFolder("play"));
                if (target != nullptr)
                    CopyExceptDisable(model.btnplay, target->btnplay);
            } else if (HasName(*child, kBtnIntoTitle)) {
                ReadOperatedButton(*child, model.btnintotitle, InnerFolder("intotitle"));
                if (target != nullptr)
                    CopyExceptDisable(model.btnintotitle, target->btnintotitle);
            }
        }
    }

    // Fills a new model page and, when target is not null, the paired page with its chapter pages.
    // The model page is appended at the end, so a model that already held title pages keeps them
    // and the numbering continues.
    void ReadTitle(const TiXmlElement& element, TitlePage* target)
    {
        auto model = std::make_unique<TitlePage>();
        model->pageindex = PositionOf(m_model.titles.size());
        model->duration = ReadInt32Attribute(element, kDuration);
        model->usevideoforbk = ReadInt32Attribute(element, kUseVideoForBk);
        model->enablechapter = ReadInt32Attribute(element, kEnableChapter);
        if (target != nullptr) {
            target->duration = model->duration;
            target->usevideoforbk = model->usevideoforbk;
            target->enablechapter = model->enablechapter;
        }
        const TiXmlElement* child = ReadPagePositions(element, *model, target, false);
        if (target != nullptr)
            ReleaseTexts(*target);
        for (; child != nullptr; child = child->NextSiblingElement()) {
            if (HasName(*child, kText)) {
                auto text = std::make_unique<MenuText>();
                ReadMenuText(*child, *text);
                if (target != nullptr) {
                    AppendTextCopy(*text, *target, kTitlePageKind);
                    // Chapter pages have no elements of their own in a template; they receive the
                    // title page's texts with the chapter kind.
                    ForEachChapterPage(*target,
                                       [&](ChapterPage& chapter) { AppendTextCopy(*text, chapter, kChapterPageKind); });
                }
                AppendTextCopy(*text, *model, kTitlePageKind);
            } else {
                ReadTitleButton(*child, *model, target);
            }
        }
        // Runs after the loop because it copies the target's navigation buttons, duration, music
        // and background, which are complete just then.
        if (target != nullptr)
            ForEachChapterPage(*target, [&](ChapterPage& chapter) { TakeChapterLook(chapter, *target, *target); });
        m_model.titles.push_back(std::move(model));
    }

    void ReadTitleButton(const TiXmlElement& element, TitlePage& model, TitlePage* target)
    {
        // Ties an element name to its image subfolder and to the button's member in TitlePage, so
        // one loop serves the model and the target page alike. An element with none of these names
        // is ignored.
        struct Role {
            const char* name;
            const char* folder;
            OperatedButton TitlePage::*button;
        };
        static constexpr Role kRoles[] = {
            {kBtnPrev, "previous", &TitlePage::btnprev},
            {kBtnNext, "next", &TitlePage::btnnext},
            {kBtnBack, "back", &TitlePage::btnback},
            {kBtnPlayMovie, "play", &TitlePage::btnplaymovie},
        };
        for (const Role& role : kRoles) {
            if (!HasName(element, role.name))
                continue;
            // Read into the model first; the target then takes the finished button from there,
            // apart from its disable flag.
            ReadOperatedButton(element, model.*role.button, InnerFolder(role.folder));
            if (target != nullptr)
                CopyExceptDisable(model.*role.button, target->*role.button);
        }
    }

    // Target pages beyond the template's pages take the template's pages again, in turn.
    void RepeatOverRemainingPages()
    {
        const std::size_t modelCount = m_model.titles.size();
        const std::size_t targetCount = m_target->titles.size();
        // Leaves early because the modulo below would divide by zero; the extra pages then stay as
        // they are.
        if (modelCount == 0)
            return;
        for (std::size_t h = modelCount; h < targetCount; ++h) {
            // With 2 template pages and 5 target pages, h runs from 2 to 4 and picks template
            // pages 0, 1 and 0.
            const TitlePage& model = *m_model.titles[h % modelCount];
            TitlePage& target = *m_target->titles[h];
            target.duration = model.duration;
            target.usevideoforbk = model.usevideoforbk;
            target.musicstarttime = model.musicstarttime;
            target.videostarttime = model.videostarttime;
            ReleaseTexts(target);
            for (const auto& text : model.texts) {
                AppendTextCopy(*text, target, kTitlePageKind);
                ForEachChapterPage(target,
                                   [&](ChapterPage& chapter) { AppendTextCopy(*text, chapter, kChapterPageKind); });
            }
            CopyExceptDisable(model.btnback, target.btnback);
            CopyExceptDisable(model.btnnext, target.btnnext);
            CopyExceptDisable(model.btnprev, target.btnprev);
            CopyExceptDisable(model.btnplaymovie, target.btnplaymovie);
            // Unlike a paired title page, a repeated one loses its old background, video and music
            // first, so a template file that does not exist leaves the field empty instead of the
            // former path.
            ClearField(target.background);
            ClearField(target.backgroundvideo);
            if (target.usevideoforbk != 0 && IsExistingFieldFile(FieldText(model.backgroundvideo)))
                CopyField(target.backgroundvideo, model.backgroundvideo);
            if (IsExistingFieldFile(FieldText(model.background)))
                CopyField(target.background, model.background);
            ClearField(target.backgroundmusic);
            if (IsExistingFieldFile(FieldText(model.backgroundmusic)))
                CopyField(target.backgroundmusic, model.backgroundmusic);
            // The chapters take buttons and duration from the target page, already updated above,
            // and sound and background from the template page.
            ForEachChapterPage(target, [&](ChapterPage& chapter) { TakeChapterLook(chapter, target, model); });
        }
    }

    // Ends in a slash, unlike the folder that TemplateWriter holds.
    std::string m_templateFolder;
    bool m_saveForLocal;
    MenuProject& m_model;
    MenuProject* m_target;
};

// Shared by loading and applying; target is null for loading. Every failure comes before a page is
// read, so a false result leaves the target unchanged.
bool ReadTemplate(const std::string& path, MenuProject* model, MenuProject* target)
{
    if (model == nullptr)
        return false;
    const std::string qvmtPath = WithTemplateExtension(path);
    if (!IsExistingFile(qvmtPath))
        return false;
    // The folder is found by the name stored in the file, not by the file's own name, so a renamed
    // .qvmt file still leads to its template.
    const std::optional<std::string> name = ReadTemplateName(qvmtPath);
    if (!name)
        return false;
    const std::size_t slash = qvmtPath.find_last_of('/');
    // For "D/N.qvmt" holding the name N this gives "D/N/", and the XML is then "D/N/N.xml". A path
    // without a slash is taken relative to the working directory.
    const std::string folder
        = (slash == std::string::npos ? std::string() : qvmtPath.substr(0, slash + 1)) + *name + "/";
    TiXmlDocument document;
    if (!LoadXmlFile(folder + *name + ".xml", document) || document.RootElement() == nullptr)
        return false;
    const TiXmlElement& root = *document.RootElement();
    TemplateReader reader(folder, ReadInt32Attribute(root, kBSaveForLocal) != 0, *model, target);
    return reader.Read(root);
}

// Saves the template's files; image copies that fail are named as stored and make the
// result false.
class TemplateWriter {
public:
    // The folder has no trailing slash and must already exist, because the button subfolders are
    // created one level deep.
    explicit TemplateWriter(std::string templateFolder)
        : m_templateFolder(std::move(templateFolder))
    {
    }

    bool succeeded() const { return m_succeeded; }

    // The project must have a guide page, which is dereferenced without a test here;
    // SaveMenuTemplate checks it. Background and sound are written ahead of the rest of each page
    // because TemplateReader finds them by position.
    void WriteProject(TiXmlElement& root, const MenuProject& project)
    {
        SetIntegerAttribute(root, kEnable, project.enable != 0 ? 1 : 0);
        SetIntegerAttribute(root, kCurrentEditMode, project.currenteditmode);
        SetIntegerAttribute(root, kEnableGuide, project.enableguide != 0 ? 1 : 0);
        SetIntegerAttribute(root, kEnableTitle, project.enabletitle != 0 ? 1 : 0);
        // Tells TemplateReader to take music and video paths as written instead of looking them up
        // in the template folder; unlike images, these files are not copied there.
        SetIntegerAttribute(root, kBSaveForLocal, 1);

        const GuidePage& guide = *project.guide;
        TiXmlElement& guideElement = *AppendElement(root, kGuide);
        SetIntegerAttribute(guideElement, kDuration, guide.duration);
        SetIntegerAttribute(guideElement, kUseVideoForBk, guide.usevideoforbk);
        AppendBackgroundCopy(guideElement, guide, "pgbk");
        AppendPageSound(guideElement, guide);
        for (const auto& text : guide.texts)
            WriteMenuText(*AppendElement(guideElement, kText), *text);
        AppendOperatedButton(guideElement, kBtnPlay, guide.btnplay, "play");
        AppendOperatedButton(guideElement, kBtnIntoTitle, guide.btnintotitle, "intotitle");

        for (std::size_t i = 0; i < project.titles.size(); ++i) {
            const TitlePage& page = *project.titles[i];
            TiXmlElement& pageElement = *AppendElement(root, kTitle);
            SetIntegerAttribute(pageElement, kDuration, page.duration);
            SetIntegerAttribute(pageElement, kUseVideoForBk, page.usevideoforbk);
            SetIntegerAttribute(pageElement, kCurrentEdit, page.currentedit);
            SetIntegerAttribute(pageElement, kEnableChapter, page.enablechapter);
            // The page number keeps the copies apart when several pages use images of the same
            // file name: the fourth page's JPEG becomes "ptbk_03.jpg".
            AppendBackgroundCopy(pageElement, page, "ptbk_" + FormatZeroPadded(static_cast<std::int64_t>(i), 2));
            AppendPageSound(pageElement, page);
            AppendOperatedButton(pageElement, kBtnPrev, page.btnprev, "previous");
            AppendOperatedButton(pageElement, kBtnNext, page.btnnext, "next");
            AppendOperatedButton(pageElement, kBtnBack, page.btnback, "back");
            AppendOperatedButton(pageElement, kBtnPlayMovie, page.btnplaymovie, "play");
            for (const auto& text : page.texts)
                WriteMenuText(*AppendElement(pageElement, kText), *text);
        }
    }

private:
    // An existing page background is copied, replacing, to the template folder as stem
    // plus its extension, and the element names the copy.
    void AppendBackgroundCopy(TiXmlElement& pageElement, const MenuPage& page, const std::string& stem)
    {
        std::string image = FieldUtf8(page.background);
        // A background that does not exist is written as stored and does not count as a failure; a
        // copy that fails does, but writing goes on.
        if (IsExistingFile(image)) {
            const std::string copy = m_templateFolder + "/" + stem + FileNameExtension(image);
            if (CopyFileReplacing(image, copy))
                image = copy;
            else
                m_succeeded = false;
        }
        AppendTextElement(pageElement, kBackground, std::string_view(image));
    }

    void AppendOperatedButton(TiXmlElement& pageElement, const char* name, const OperatedButton& button,
                              const char* innerFolder)
    {
        const std::string folder = m_templateFolder + "/" + innerFolder;
        std::error_code error;
        // The error_code form does not throw, and a folder that is already there is no error,
        // which matters because title pages share these subfolders and the two kinds of play
        // button share "play".
        std::filesystem::create_directory(folder, error);
        if (!WriteOperatedButton(*AppendElement(pageElement, name), button, folder))
            m_succeeded = false;
    }

    std::string m_templateFolder;
    // Goes from true to false at the first failed image copy and is never set back.
    bool m_succeeded = true;
};

} // namespace

std::optional<std::string> ReadTemplateName(const std::string& qvmtPath)
{
    // Zero-filled so that a file shorter than 260 bytes still ends the name: the missing bytes
    // read as a NUL unit.
    unsigned char bytes[2 * kTemplateNameUnits] = {};
    if (ReadFilePrefix(qvmtPath, bytes, sizeof bytes) < 0)
        return std::nullopt;
    std::u16string name;
    for (std::size_t i = 0; i < kTemplateNameUnits; ++i) {
        // Low byte first: 4E 00 gives U+004E. A name of the full 130 units has its terminator
        // beyond the buffer, and the loop ends by its count instead.
        const auto unit = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        if (unit == u'\0')
            break;
        name += unit;
    }
    // The stored name becomes part of a path in ReadTemplate, so it passes the same test as on
    // saving.
    if (!IsPlainTemplateName(name))
        return std::nullopt;
    return Utf8FromWide(name);
}

bool SaveMenuTemplate(const std::string& path, const MenuProject* project)
{
    if (project == nullptr || project->guide == nullptr)
        return false;
    const std::string qvmtPath = WithTemplateExtension(path);
    const std::size_t slash = qvmtPath.find_last_of('/');
    const std::size_t dot = qvmtPath.find_last_of('.');
    // A path without a folder part is refused. The UTF-8 check precedes the conversion of the name
    // to UTF-16.
    if (slash == std::string::npos || !IsValidUtf8(qvmtPath))
        return false;
    // The last dot is that of the extension, so "/t/a.b.qvmt" gives the name "a.b" and the folder
    // "/t/a.b"; "/t/.qvmt" gives an empty name and is refused.
    const std::string name = qvmtPath.substr(slash + 1, dot - slash - 1);
    const std::u16string wideName = WideFromUtf8(name);
    if (!IsPlainTemplateName(wideName))
        return false;
    const std::string folder = qvmtPath.substr(0, dot);
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    // Decides by the outcome: an existing folder is reused, while a missing parent folder or a
    // plain file of that name ends the save.
    if (!std::filesystem::is_directory(folder, error))
        return false;

    TiXmlDocument document;
    TemplateWriter writer(folder);
    writer.WriteProject(*AppendElement(document, kMenu), *project);
    // The .qvmt file comes last, so it never names a template whose XML is missing.
    if (!SaveXmlFile(document, folder + "/" + name + ".xml"))
        return false;
    std::string nameBytes;
    // Written byte by byte, low byte first, so the file is the same whatever the machine's byte
    // order.
    for (const char16_t unit : wideName) {
        nameBytes += static_cast<char>(unit & 0xFF);
        nameBytes += static_cast<char>(unit >> 8);
    }
    nameBytes.append(2, '\0');
    // The file is written before the copy result is asked for, so a template with a failed image
    // copy is still complete enough to load although the result is false.
    return WriteWholeFile(qvmtPath, nameBytes) && writer.succeeded();
}

// Passing no target keeps the reader from copying anything beyond the model.
bool LoadMenuTemplate(const std::string& path, MenuProject* model)
{
    return ReadTemplate(path, model, nullptr);
}

bool ApplyMenuTemplate(const std::string& path, MenuProject* model, MenuProject& target)
{
    // Checked before any file is opened, so neither the model nor the target has changed on this
    // failure.
    if (target.guide == nullptr)
        return false;
    return ReadTemplate(path, model, &target);
}
