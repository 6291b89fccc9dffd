/*
 * Manages the picture files behind menu buttons: lists a folder's pictures, copies a new one in,
 * and deletes one when no button needs it. Deletion depends on a search through the whole project,
 * from the guide and title pages down into the chapter pages of each button.
 */
#include "designer/media/ButtonImageUse.h"

#include "designer/media/StillImageTitle.h"
#include "media/ThumbnailName.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProject.h"
#include "menuproject/TitlePage.h"
#include "platform/WideText.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>

namespace {

// Converts the path once and compares it with the button fields as exact text, so two spellings of
// one file count as different pictures. The exception is matched by address, which lets one
// untyped pointer stand for either kind of button.
class ImageUseSearch {
public:
    ImageUseSearch(const std::string& imagePath, const void* except)
        : m_path(WideFromUtf8(imagePath))
        , m_except(except)
    {
    }

    bool operatedButtons(std::initializer_list<const OperatedButton*> buttons) const
    {
        for (const OperatedButton* button : buttons) {
            if (button != m_except && ReadWideField(button->background) == m_path)
                return true;
        }
        return false;
    }

    // Calls itself for the chapter pages below each button. The excepted button is spared only for
    // its own two pictures; its chapter pages are still searched, so a picture used there is kept.
    bool buttons(const MenuPage& page) const
    {
        for (const auto& button : page.buttons) {
            if (button.get() != m_except
                && (ReadWideField(button->background) == m_path || ReadWideField(button->previewbkimage) == m_path))
                return true;
            for (const auto& chapter : button->chapters) {
                if (buttons(*chapter) || operatedButtons({&chapter->btnprev, &chapter->btnnext, &chapter->btnback}))
                    return true;
            }
        }
        return false;
    }

private:
    std::u16string m_path;
    const void* m_except;
};

} // namespace

bool IsImageUsedByOtherButton(const MenuProject& project, const std::string& imagePath, const void* except)
{
    const ImageUseSearch search(imagePath, except);
    // The guide page may be absent, so it is tested before its buttons are touched.
    if (project.guide
        && (search.operatedButtons({&project.guide->btnplay, &project.guide->btnintotitle})
            || search.buttons(*project.guide)))
        return true;
    for (const auto& page : project.titles) {
        if (search.operatedButtons({&page->btnprev, &page->btnnext, &page->btnback, &page->btnplaymovie})
            || search.buttons(*page))
            return true;
    }
    return false;
}

bool RemoveUnusedButtonImage(const MenuProject& project, const std::string& imagePath, const void* except)
{
    // The empty path is refused first: it names no file, and it would match any button whose
    // background is empty.
    if (imagePath.empty() || IsImageUsedByOtherButton(project, imagePath, except))
        return false;
    std::error_code error;
    // Gives false both when the file was already gone and when deleting it failed.
    return std::filesystem::remove(imagePath, error);
}

std::vector<std::string> ListButtonImages(const std::string& folder)
{
    std::vector<std::string> images;
    std::error_code error;
    // The range-for's increment would throw on a folder that fails while it is read.
    std::filesystem::directory_iterator entries(folder, error);
    // A missing folder sets error at once and yields an empty list; an error midway ends the loop
    // and keeps the pictures found so far.
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        // Kept apart from error, so that one entry whose type cannot be read is passed over
        // without ending the loop.
        std::error_code typeError;
        if (entries->is_regular_file(typeError) && IsSlideshowImageFile(entries->path().string()))
            images.push_back(entries->path().string());
    }
    // Directory order is unspecified. The sort goes by character code, so B.png comes before
    // a.png.
    std::sort(images.begin(), images.end());
    return images;
}

std::string CopyButtonImage(const std::string& folder, const std::string& picture, const std::string& stamp)
{
    const std::filesystem::path name = std::filesystem::path(picture).filename();
    // The stamp goes in front of the stem and the extension is kept apart: cat.png with stamp 7_
    // asks for 7_cat and .png.
    const auto reserved = ReserveUniqueFile(folder + stamp + name.stem().string(), name.extension().string());
    if (!reserved)
        return {};
    std::error_code error;
    // Overwriting has to be allowed because the reserved path may already exist as a file, and
    // copy_file would otherwise fail on it.
    if (!std::filesystem::copy_file(picture, *reserved, std::filesystem::copy_options::overwrite_existing, error)) {
        // Gives the reserved name back, so that a failed copy leaves no broken picture for
        // ListButtonImages to offer.
        std::filesystem::remove(*reserved, error);
        return {};
    }
    return *reserved;
}
