#pragma once

#include "designer/editor/EditorContext.h"

#include <string>

struct MenuTemplateState;

// The template combo's commands: keep the menu's look as a template, apply a template to
// the menu, forget the current one. The library's template state changes only when the
// template was written or applied.
class EditorTemplates {
public:
    static constexpr int kOpenItem = 0;
    static constexpr int kSaveItem = 1;
    static constexpr int kSaveAsItem = 2;
    static constexpr int kCloseItem = 3;
    static constexpr int kFirstPathItem = 4;

    EditorTemplates(EditorContext& context, MenuTemplateState& state)
        : m_context(context)
        , m_state(state)
    {
    }

    // 709: true when the template was written and became the current one.
    bool SaveAsTemplate();
    // 707: true when the template was applied.
    bool OpenTemplate();
    // 710: the chosen item; for a remembered path, its text.
    void OnTemplateSelEndOk(int index, const std::string& itemText);
    void RefreshAfterTemplate();
    // The combo's path-remembering step: the current template path while its file exists.
    void ShowRememberedPath();

    // The path with ".qvmt" appended unless it ends in it.
    static std::string WithTemplateSuffix(const std::string& path);

private:
    // The current template file is written again and read back as the model.
    bool SaveIntoTemplate(const std::string& path);
    // Applying a template frees the pages' texts: the text in the edit box is committed
    // first, then the canvas lets go of every text.
    void LetGoOfTexts();

    EditorContext& m_context;
    MenuTemplateState& m_state;
};
