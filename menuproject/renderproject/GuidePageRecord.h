#pragma once

#include "menuproject/renderproject/OperatedButtonRecord.h"
#include "menuproject/renderproject/RenderPage.h"

// The guide page: the first page of the menu, with its play and into-title buttons.
struct GuidePageRecord : RenderPage {
    GuidePageRecord()
        : RenderPage(RenderPageKind::Guide)
    {
        duration = 10;
    }

    std::vector<const OperatedButtonRecord*> operatedButtons() const override { return {&play, &intoTitle}; }

    OperatedButtonRecord play;
    OperatedButtonRecord intoTitle;
};
