/*
 * Builds the full path of each menu project file, page bitmap, clip and button picture folder by
 * joining the program folder, a fixed subfolder and a name made from the numbers passed in.
 * Nothing here touches the disk or checks that a path exists. The program folder is joined as it
 * stands, so it must already end in '/'. Programs that write and read the same file agree only
 * through these spellings, so changing one changes where both sides look.
 */
#include "menuproject/menufile/MenuFileNames.h"

#include "menuproject/menufile/MenuXmlValues.h"

namespace {

constexpr char kDataFolder[] = "menu/data/";
constexpr char kPagesFolder[] = "menu/image/pages/";
constexpr char kOutputFolder[] = "menu/output/";

// "%02d": at least two digits.
std::string TwoDigits(std::int32_t value)
{
    // The width is a minimum: 3 gives "03", 100 stays "100", and -5 stays "-5" because the sign
    // counts.
    return FormatZeroPadded(value, 2);
}

std::string Decimal(std::int32_t value)
{
    return FormatInteger(value);
}

} // namespace

std::string MenuProjectPath(const std::string& programFolder)
{
    return programFolder + kDataFolder + "menu.xml";
}

std::string MenuRenderProjectPath(const std::string& programFolder)
{
    return programFolder + kDataFolder + "menutmp.xml";
}

std::string TitleListPath(const std::string& programFolder)
{
    return programFolder + kDataFolder + "titlebtn.xml";
}

std::string ChapterListPath(const std::string& programFolder)
{
    return programFolder + kDataFolder + "chapterlist.xml";
}

std::string BackgroundListPath(const std::string& programFolder)
{
    return programFolder + kDataFolder + "background.xml";
}

std::string GuidePageBitmapName(const std::string& programFolder)
{
    return programFolder + kPagesFolder + "page_guide.bmp";
}

// Page 0 gives "page_Title_00.bmp" under the pages folder.
std::string TitlePageBitmapName(const std::string& programFolder, std::int32_t pageIndex)
{
    return programFolder + kPagesFolder + "page_Title_" + TwoDigits(pageIndex) + ".bmp";
}

// The title id keeps chapter pages with the same index under different titles apart: page 2 of
// title 517 is "page_Chapter02_517.bmp".
std::string ChapterPageBitmapName(const std::string& programFolder, std::int32_t chapterPageIndex, std::int32_t titleId)
{
    return programFolder + kPagesFolder + "page_Chapter" + TwoDigits(chapterPageIndex) + "_" + Decimal(titleId)
        + ".bmp";
}

std::string GuidePageClipName(const std::string& programFolder)
{
    return programFolder + kOutputFolder + "page_Guide.mpg";
}

std::string TitlePageClipName(const std::string& programFolder, std::int32_t pageIndex)
{
    return programFolder + kOutputFolder + "page_Title_" + TwoDigits(pageIndex) + ".mpg";
}

// Spelled unlike the bitmap, with a small "c" and an underscore before the index:
// "page_chapter_02_517.mpg". The difference matters where file names are case-sensitive.
std::string ChapterPageClipName(const std::string& programFolder, std::int32_t chapterPageIndex, std::int32_t titleId)
{
    return programFolder + kOutputFolder + "page_chapter_" + TwoDigits(chapterPageIndex) + "_" + Decimal(titleId)
        + ".mpg";
}

std::string GuideButtonClipName(const std::string& programFolder, std::int32_t buttonIndex)
{
    return programFolder + kOutputFolder + "guide_btn_" + TwoDigits(buttonIndex) + ".mpg";
}

// The size is part of the name, so one title rendered at 150x100 and at 160x100 gives two clips
// instead of one overwriting the other.
std::string TitleButtonClipName(const std::string& programFolder, std::int32_t width, std::int32_t height,
                                std::int32_t titleId)
{
    return programFolder + kOutputFolder + Decimal(width) + "_" + Decimal(height) + "_title_btn_" + Decimal(titleId)
        + ".mpg";
}

std::string ChapterButtonClipName(const std::string& programFolder, std::int32_t width, std::int32_t height,
                                  std::int32_t titleId, std::int32_t chapterPageIndex, std::int32_t buttonIndex)
{
    return programFolder + kOutputFolder + Decimal(width) + "_" + Decimal(height) + "_chapter_btn_" + Decimal(titleId)
        + "_" + TwoDigits(chapterPageIndex) + "_" + TwoDigits(buttonIndex) + ".mpg";
}

// Any kind outside 0 to 4, kTitleButtonImageKind included, gives "title". The limit 5 must follow
// the length of the table.
std::string ButtonKindFolderName(std::int32_t kind)
{
    static constexpr const char* kKindFolders[] = {"play", "intotitle", "previous", "next", "back"};
    return kind >= 0 && kind < 5 ? kKindFolders[kind] : "title";
}

std::string ButtonImageFolder(const std::string& programFolder, std::int32_t kind)
{
    return programFolder + "menu/image/buttons/" + ButtonKindFolderName(kind) + "/";
}
