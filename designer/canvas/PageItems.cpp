/*
 * Gives page items of different kinds one rectangle form and lists each page kind's navigation
 * buttons as pointers into the page, valid while that page lives.
 */
#include "designer/canvas/PageItems.h"

#include "menuproject/ChapterPage.h"
#include "menuproject/GuidePage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"

PageRect ItemRect(const MenuButton& button)
{
    return PageRect::FromSize(button.x, button.y, button.width, button.height);
}

PageRect ItemRect(const MenuText& text)
{
    return PageRect::FromSize(text.x, text.y, text.width, text.height);
}

PageRect ItemRect(const OperatedButton& button)
{
    // This record stores its four edges, so nothing is added up.
    return {button.left, button.top, button.right, button.bottom};
}

std::array<OperatedButton*, 2> OperatedButtonsOf(GuidePage& page)
{
    return {&page.btnplay, &page.btnintotitle};
}

std::array<OperatedButton*, 4> OperatedButtonsOf(TitlePage& page)
{
    return {&page.btnprev, &page.btnnext, &page.btnback, &page.btnplaymovie};
}

std::array<OperatedButton*, 3> OperatedButtonsOf(ChapterPage& page)
{
    return {&page.btnprev, &page.btnnext, &page.btnback};
}

PageRect ChapterGridSlot(int slot)
{
    // Slot 5 is column 2, row 1: left 520, top 206, right 670, bottom 306.
    return PageRect::FromSize(50 + 235 * (slot % 3), 76 + 130 * (slot / 3), 150, 100);
}
