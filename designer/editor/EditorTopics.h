#pragma once

#include "designer/editor/EditorContext.h"
#include "designer/editor/EditorPageCommands.h"
#include "designer/editor/EditorPages.h"
#include "designer/editor/EditorTemplates.h"
#include "designer/editor/EditorToolPanel.h"

// The editor's topic classes over one context, made together in the order they use
// each other. Whoever makes them connects the events.
struct EditorTopics {
    EditorTopics(CanvasModel& model, CSourceListFrame& titleList, CSourceListFrame& chapterList,
                 CSourceListFrame& backgroundList, EditorDialogs& dialogs, const std::string& hostFolder,
                 MenuTemplateState& templateState)
        : context{model, titleList, chapterList, backgroundList, dialogs, events, hostFolder}
        , pages(context)
        , commands(context, pages)
        , tools(context, pages, commands)
        , templates(context, templateState)
    {
    }
    EditorTopics(const EditorTopics&) = delete;
    EditorTopics& operator=(const EditorTopics&) = delete;

    EditorEvents events;
    EditorContext context;
    EditorPages pages;
    EditorPageCommands commands;
    EditorToolPanel tools;
    EditorTemplates templates;
};
