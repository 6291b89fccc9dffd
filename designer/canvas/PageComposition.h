#pragma once

#include <QImage>

#include <cstdint>

class CanvasModel;
struct ChapterPage;
struct GuidePage;
struct TitlePage;

// A page of the menu composed as the disc shows it, into a 720 x 480 picture, black where
// no background lies: the background, the texts, the buttons (only with drawButtons), the
// navigation buttons, each at its opacity. Every image is loaded from its file again; a
// missing or unreadable file only leaves its layer out. Composing writes each drawn text's
// width (its widest line). A null page gives a black picture.
QImage ComposeGuidePage(GuidePage* page, bool drawButtons);
// A title page's back button shows only while the project's enableguide is set.
QImage ComposeTitlePage(TitlePage* page, std::int32_t enableguide, bool drawButtons);
QImage ComposeChapterPage(ChapterPage* page, bool drawButtons);

// The page of the model's mode with its buttons, as the canvas shows it.
QImage ComposeShownPage(const CanvasModel& model);
