#pragma once

#include <string>

class QImage;

struct ChapterPage;
struct GuidePage;
struct MenuProject;
struct TitlePage;

// The page bitmaps the page renderer starts from: each still page composed without its
// buttons (the renderer draws those), written as a 720 x 480 24-bit .bmp to the page's
// outputbackground. A title or chapter page without a name gets its name first. Pages
// with a video background get none. Each answers 1 when written or skipped, 0 for a null
// page or a file that could not be written.
class PageBitmapWriter {
public:
    // hostFolder: the folder under which "menu/image/pages/" is made before writing.
    PageBitmapWriter(MenuProject& project, std::string hostFolder);

    int SaveGuidePageBitmap(GuidePage* page);
    int SaveTitlePageBitmap(TitlePage* page);
    int SaveChapterPageBitmap(ChapterPage* page);
    // The guide page, then each title page followed by the chapter pages of each of its
    // buttons. Every page is tried; 0 when any failed.
    int SaveAllPageBitmaps();

private:
    bool write(const QImage& picture, const char16_t* path);

    MenuProject& m_project;
    const std::string m_hostFolder;
};
