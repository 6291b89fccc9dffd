#pragma once

#include "menuproject/renderproject/OperatedButtonRecord.h"
#include "menuproject/renderproject/RenderPage.h"

struct ButtonRecord;

// A page of chapter buttons that belongs to one title button.
struct ChapterPageRecord : RenderPage {
    ChapterPageRecord()
        : RenderPage(RenderPageKind::Chapter)
    {
    }

    // Back first, so that where the buttons overlap the next button lies on top.
    std::vector<const OperatedButtonRecord*> operatedButtons() const override { return {&back, &prev, &next}; }

    OperatedButtonRecord prev;
    OperatedButtonRecord next;
    OperatedButtonRecord back;
    std::int32_t chapterPageIndex = 0; // chapter pages of the same button read before this one
    std::int32_t currentedit = 0;
    const ButtonRecord* ownerButton = nullptr;
};
