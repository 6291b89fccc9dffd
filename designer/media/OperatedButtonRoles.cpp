/*
 * Maps the navigation roles to the button members of guide, title and chapter pages, so that an
 * editor can work on copies indexed by role. TakeOperatedButtons fills the copies from a page and
 * WriteBackOperatedButtons returns them, both finding the real button through PageOperatedButton.
 * OfferedOperatedRoles separately decides which roles can be picked, from the page kind, the guide
 * setting and the page's position.
 */
#include "designer/media/OperatedButtonRoles.h"

#include "menuproject/ChapterPage.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"
#include "platform/WideText.h"

#include <filesystem>

namespace {

constexpr std::int32_t RoleKind(OperatedRole role)
{
    switch (role) {
    case OperatedRole::Play:
        return kPlayButtonKind;
    case OperatedRole::IntoTitle:
        return kIntoTitleButtonKind;
    case OperatedRole::Back:
        return kBackButtonKind;
    case OperatedRole::Previous:
        return kPreviousButtonKind;
    case OperatedRole::Next:
        return kNextButtonKind;
    }
    return kPlayButtonKind;
}

// Both copying loops run over this list, so a role missing here would be neither taken nor written
// back. Each role's enum value is also its index in OperatedButtonCopies, which kOperatedRoleCount
// must be large enough to hold.
constexpr OperatedRole kAllRoles[]
    = {OperatedRole::Play, OperatedRole::IntoTitle, OperatedRole::Back, OperatedRole::Previous, OperatedRole::Next};

// A path to a file that no longer exists counts as no picture.
bool HasPicture(const OperatedButton& button)
{
    std::error_code error;
    const std::string path = Utf8FromWide(ReadWideField(button.background));
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

void AddPaging(std::vector<OperatedRoleEntry>& entries, int pageIndex, int pageCount, const char* previous,
               const char* next)
{
    // Of three pages, index 0 gets only next, index 1 both, and index 2 only previous; a single
    // page gets neither.
    if (pageCount <= 1)
        return;
    if (pageIndex > 0)
        entries.push_back({OperatedRole::Previous, previous});
    if (pageIndex < pageCount - 1)
        entries.push_back({OperatedRole::Next, next});
}

} // namespace

std::vector<OperatedRoleEntry> OfferedOperatedRoles(std::int32_t pageMode, bool enableGuide, int pageIndex,
                                                    int pageCount)
{
    std::vector<OperatedRoleEntry> entries;
    if (pageMode == kGuidePageKind) {
        entries = {{OperatedRole::Play, "Play Movie Button"}, {OperatedRole::IntoTitle, "Into Title Button"}};
    } else if (pageMode == kTitlePageKind) {
        entries.push_back({OperatedRole::Play, "Play Movie Button"});
        if (enableGuide)
            entries.push_back({OperatedRole::Back, "Back To Guide Button"});
        AddPaging(entries, pageIndex, pageCount, "Previous Page Button", "Next Page Button");
    } else if (pageMode == kChapterPageKind) {
        entries.push_back({OperatedRole::Back, "Back To Title Button"});
        AddPaging(entries, pageIndex, pageCount, "Previous Page Button", "Next Page Button");
    }
    // Still empty for a page mode that is none of the three kinds.
    return entries;
}

// The page mode must match the page's real type: the casts below are unchecked, and a wrong mode
// would give a pointer into the wrong structure. The result points into the page and lives no
// longer than it does.
OperatedButton* PageOperatedButton(MenuPage& page, std::int32_t pageMode, OperatedRole role)
{
    if (pageMode == kGuidePageKind) {
        auto& guide = static_cast<GuidePage&>(page);
        return role == OperatedRole::Play     ? &guide.btnplay
            : role == OperatedRole::IntoTitle ? &guide.btnintotitle
                                              : nullptr;
    }
    if (pageMode == kTitlePageKind) {
        auto& title = static_cast<TitlePage&>(page);
        switch (role) {
        case OperatedRole::Play:
            return &title.btnplaymovie;
        case OperatedRole::Back:
            return &title.btnback;
        case OperatedRole::Previous:
            return &title.btnprev;
        case OperatedRole::Next:
            return &title.btnnext;
        // Listed without a default label, so that the compiler can warn when a new role is not
        // handled here.
        case OperatedRole::IntoTitle:
            return nullptr;
        }
    }
    if (pageMode == kChapterPageKind) {
        auto& chapter = static_cast<ChapterPage&>(page);
        switch (role) {
        case OperatedRole::Back:
            return &chapter.btnback;
        case OperatedRole::Previous:
            return &chapter.btnprev;
        case OperatedRole::Next:
            return &chapter.btnnext;
        case OperatedRole::Play:
        case OperatedRole::IntoTitle:
            return nullptr;
        }
    }
    return nullptr;
}

OperatedButtonCopies TakeOperatedButtons(MenuPage& page, std::int32_t pageMode)
{
    OperatedButtonCopies copies{};
    for (const OperatedRole role : kAllRoles) {
        if (OperatedButton* button = PageOperatedButton(page, pageMode, role)) {
            // Set on the page before the copy is made, so that page and copy carry the same kind.
            button->kind = RoleKind(role);
            copies[static_cast<std::size_t>(role)] = *button;
        }
    }
    return copies;
}

// Takes the copies by value, so disabling one here does not change the caller's set.
void WriteBackOperatedButtons(OperatedButtonCopies copies, MenuPage& page, std::int32_t pageMode, bool enableGuide)
{
    for (const OperatedRole role : kAllRoles) {
        OperatedButton* button = PageOperatedButton(page, pageMode, role);
        // With the guide off, the title page keeps the back button it already has and edits to
        // that copy are dropped. Roles the page lacks are passed over too.
        if (!button || (pageMode == kTitlePageKind && role == OperatedRole::Back && !enableGuide))
            continue;
        OperatedButton& copy = copies[static_cast<std::size_t>(role)];
        // Either a picture file or a text is enough to leave the flag alone. It is only ever set
        // here: a copy that arrives disabled stays so, even with a picture.
        if (!HasPicture(copy) && copy.content[0] == u'\0')
            copy.disable = 1;
        *button = copy;
    }
}
