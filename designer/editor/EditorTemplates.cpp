/*
 * Carries out the template combo's commands, moving a menu's look between the open project and
 * template files and keeping the result in the template state. Saving writes the project out and
 * reads the file back as the model. Both ways of applying a template first end text editing
 * through LetGoOfTexts, then call ApplyMenuTemplate, then RefreshAfterTemplate to bring the shown
 * music, duration and page up to date. The open and save commands end by showing the remembered
 * path.
 */
#include "designer/editor/EditorTemplates.h"

#include "controls/helpers/ScopedWaitCursor.h"
#include "designer/canvas/CanvasModel.h"
#include "designer/editor/EditorDialogs.h"
#include "designer/editor/EditorPages.h"
#include "menuproject/MenuTemplate.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WholeFile.h"
#include "platform/WideText.h"

#include <QString>

namespace {

constexpr char kTemplateSuffix[] = ".qvmt";

// A remembered path whose file has gone does not count as current, so choosing it is not skipped
// as already applied.
bool IsCurrentTemplate(const MenuTemplateState& state, const std::string& path)
{
    return IsExistingFile(state.CurrentTemplatePath) && state.CurrentTemplatePath == path;
}

// The model emptied, or made when there is none.
MenuProject& EmptyModel(MenuTemplateState& state)
{
    if (state.TemplateModel)
        FreeMenuProject(*state.TemplateModel);
    else
        state.TemplateModel = std::make_unique<MenuProject>();
    return *state.TemplateModel;
}

} // namespace

std::string EditorTemplates::WithTemplateSuffix(const std::string& path)
{
    // The comparison ignores case: "a.QVMT" stays as it is, while "a" becomes "a.qvmt".
    if (QString::fromStdString(path).endsWith(QLatin1String(kTemplateSuffix), Qt::CaseInsensitive))
        return path;
    return path + kTemplateSuffix;
}

bool EditorTemplates::SaveIntoTemplate(const std::string& path)
{
    // A failed write returns before the state is touched, so the earlier template path and model
    // stay current.
    if (!SaveMenuTemplate(path, &m_context.model.project())) {
        m_context.dialogs.ReportTemplateNotSaved(path);
        return false;
    }
    m_state.CurrentTemplatePath = path;
    LoadMenuTemplate(path, &EmptyModel(m_state));
    return true;
}

bool EditorTemplates::SaveAsTemplate()
{
    const std::optional<std::string> chosen = m_context.dialogs.ChooseTemplateToSave();
    if (!chosen)
        return false;
    // The dialog saw the name as typed; the file written is the one with the suffix.
    const std::string path = WithTemplateSuffix(*chosen);
    if (IsExistingFile(path) && !m_context.dialogs.ConfirmReplace(path))
        return false;
    return SaveIntoTemplate(path);
}

bool EditorTemplates::OpenTemplate()
{
    const std::optional<std::string> chosen = m_context.dialogs.ChooseTemplateToOpen();
    if (!chosen)
        return false;
    const std::string path = WithTemplateSuffix(*chosen);
    // Choosing the current template again changes nothing and answers false, the same as a
    // cancelled dialog.
    if (IsCurrentTemplate(m_state, path))
        return false;
    // The template goes into a fresh model, which replaces the state's only after success; a
    // failed apply leaves the old model and path in place.
    auto model = std::make_unique<MenuProject>();
    LetGoOfTexts();
    ScopedWaitCursor wait;
    if (!ApplyMenuTemplate(path, model.get(), m_context.model.project()))
        return false;
    m_state.TemplateModel = std::move(model);
    m_state.CurrentTemplatePath = path;
    RefreshAfterTemplate();
    return true;
}

void EditorTemplates::OnTemplateSelEndOk(int index, const std::string& itemText)
{
    if (index < 0)
        return;
    emit m_context.events.canvasFocused();
    // The first four indexes are commands that return from their case. From kFirstPathItem up the
    // item is a remembered template, and itemText is its path.
    switch (index) {
    case kOpenItem:
        OpenTemplate();
        ShowRememberedPath();
        return;
    case kSaveItem:
        // Without a model there is no current template to write over, so Save acts as Save As.
        if (m_state.TemplateModel)
            SaveIntoTemplate(m_state.CurrentTemplatePath);
        else
            SaveAsTemplate();
        ShowRememberedPath();
        return;
    case kSaveAsItem:
        SaveAsTemplate();
        ShowRememberedPath();
        return;
    case kCloseItem:
        // Closing only forgets the template; the open project is not touched.
        m_state.CurrentTemplatePath.clear();
        m_state.TemplateModel.reset();
        return;
    default:
        break;
    }
    if (IsCurrentTemplate(m_state, itemText))
        return;
    m_state.CurrentTemplatePath = itemText;
    MenuProject& model = EmptyModel(m_state);
    LetGoOfTexts();
    {
        // The inner block ends the wait cursor's life before the refresh starts.
        ScopedWaitCursor wait;
        ApplyMenuTemplate(itemText, &model, m_context.model.project());
    }
    RefreshAfterTemplate();
}

void EditorTemplates::ShowRememberedPath()
{
    emit m_context.events.templatePathShown(IsExistingFile(m_state.CurrentTemplatePath) ? m_state.CurrentTemplatePath
                                                                                        : std::string());
}

void EditorTemplates::LetGoOfTexts()
{
    // A text that does not fit stays open after the commit: the second end closes its box.
    emit m_context.events.textEditEnded();
    m_context.model.forgetAllTexts();
    emit m_context.events.textEditEnded();
}

void EditorTemplates::RefreshAfterTemplate()
{
    CanvasModel& model = m_context.model;
    // A project without a guide page gets no refresh at all, and its selection stays.
    if (!model.project().guide)
        return;
    model.endSelection();
    const MenuPage* page = model.shownPage();
    // With no page shown, the music display is left alone while the duration is blanked.
    if (page)
        emit m_context.events.musicShown(ReadWideField(page->backgroundmusic));
    emit m_context.events.durationShown(page ? QString::number(page->duration) : QString());
    emit m_context.events.templateBackgroundsAdded();
    emit m_context.events.pageRedrawn();
}
