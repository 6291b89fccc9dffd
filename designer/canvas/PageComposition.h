#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>

class CanvasModel;
struct ChapterPage;
struct GuidePage;
struct MenuText;
struct TitlePage;

// A page of the menu composed as the disc shows it, into a 720 x 480 picture, black where
// no background lies: the background, the texts, the buttons (only with drawButtons), the
// navigation buttons, each at its opacity. Every image is loaded from its file again; a
// missing or unreadable file only leaves its layer out. Composing writes each drawn text's
// width (its widest line). A null page gives a black picture. The hidden text, the one
// open in the canvas's edit box, is left out.
// The guide page's title-list button shows only while the project has title pages.
QImage ComposeGuidePage(GuidePage* page, std::size_t titlePageCount, bool drawButtons,
                        const MenuText* hiddenText = nullptr);
// A title page's back button shows only while the project's enableguide is set.
QImage ComposeTitlePage(TitlePage* page, std::int32_t enableguide, bool drawButtons,
                        const MenuText* hiddenText = nullptr);
QImage ComposeChapterPage(ChapterPage* page, bool drawButtons, const MenuText* hiddenText = nullptr);

// The page of the model's mode with its buttons, as the canvas shows it.
QImage ComposeShownPage(const CanvasModel& model);
