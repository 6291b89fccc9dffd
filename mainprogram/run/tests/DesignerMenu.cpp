/*
 * Builds a menu project of one title page in memory and saves it with the bitmap the page names.
 * The folders come first, then the bitmap, the page with its buttons, and last the two project
 * files. A failed ASSERT returns from the function at once, so a caller that goes on may find only
 * some of these on disk.
 */
#include "mainprogram/run/tests/DesignerMenu.h"

#include "menuproject/MenuButton.h"
#include "menuproject/MenuProjectWriter.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "menuproject/tests/MenuProjectFixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Places an 80 by 40 button by its left edge, on a fixed row from 400 to 440: a left of 620 gives
// a right of 700.
OperatedButton Navigation(std::int32_t disable, std::int32_t left)
{
    OperatedButton button;
    button.disable = disable;
    button.left = left;
    button.top = 400;
    button.right = left + 80;
    button.bottom = 440;
    return button;
}

} // namespace

void WriteDesignerMenu(const std::string& folder, const std::vector<MenuTitle>& titles, const std::string& music)
{
    fs::create_directories(folder + "menu/output");
    // QImage::save makes no folders, so the one the bitmap's name points into must exist before
    // it.
    fs::create_directories(fs::path(TitlePageBitmapName(folder, 0)).parent_path());
    QImage bitmap(720, 480, QImage::Format_RGB32);
    bitmap.fill(Qt::darkBlue);
    ASSERT_TRUE(bitmap.save(QString::fromStdString(TitlePageBitmapName(folder, 0))));
    const std::unique_ptr<MenuProject> project = MakeEmptyProject();
    project->enable = 1;
    project->enabletitle = 1;
    auto page = std::make_unique<TitlePage>();
    page->duration = 1;
    SetPath(page->outputbackground, TitlePageBitmapName(folder, 0));
    SetPath(page->outputmedia, TitlePageClipName(folder, 0));
    SetPath(page->backgroundmusic, music);
    page->btnprev = Navigation(1, 20);
    page->btnnext = Navigation(1, 620);
    page->btnback = Navigation(1, 300);
    page->btnplaymovie = Navigation(0, 450);
    for (const MenuTitle& title : titles) {
        auto button = std::make_unique<MenuButton>();
        button->index = static_cast<int32_t>(page->buttons.size());
        button->ownertype = kTitleButtonOwnerType;
        // Moving the page into the project later moves only its unique_ptr; the page keeps its
        // address, so this pointer stays good.
        button->ownerpage = page.get();
        button->id = title.titleId;
        button->opacity = 1.0f;
        // Buttons stand 300 apart: index 0 spans 40 to 240, index 1 spans 340 to 540.
        button->x = 40 + 300 * button->index;
        button->y = 60;
        button->width = 200;
        button->height = 120;
        button->bDisableBK = 1;
        button->endtime = button->duration = 1;
        SetPath(button->sourcemedia, title.sourcePath);
        SetField(button->text, u"Film");
        page->buttons.push_back(std::move(button));
    }
    project->titles.push_back(std::move(page));
    // The designer leaves the project twice: for the authoring and for the page renderer.
    for (const std::string& path : {MenuProjectPath(folder), MenuRenderProjectPath(folder)})
        ASSERT_TRUE(SaveMenuProject(project.get(), path, MenuTemplateState()));
}
