#pragma once

#include "menuproject/renderproject/OperatedButtonRecord.h"
#include "menuproject/renderproject/RenderPage.h"

// A page of title buttons with its previous, next, back and play-movie buttons.
struct TitlePageRecord : RenderPage {
    TitlePageRecord()
        : RenderPage(RenderPageKind::Title)
    {
    }

    std::vector<const OperatedButtonRecord*> operatedButtons() const override
    {
        return {&prev, &next, &back, &playMovie};
    }

    OperatedButtonRecord prev;
    OperatedButtonRecord next;
    OperatedButtonRecord back;
    OperatedButtonRecord playMovie;
    std::int32_t pageIndex = 0; // title pages read before this one
    std::int32_t currentedit = 0;
    std::int32_t enablechapter = 0;
};
