#pragma once

#include "designer/editor/EditorDialogs.h"
#include "media/AudioSink.h"

#include <string>

class QWidget;
struct MenuEditorTexts;
struct MenuTemplateState;

// The editor window's dialogs: the skinned media dialogs of the host folder, non-native
// file dialogs (tests answer them like any window) and skinned messages.
class CEditorDialogs : public EditorDialogs {
public:
    // The music filter's file-type names come from the editor's texts as they are then;
    // the music start time is chosen hearing the music on the sinks.
    CEditorDialogs(QWidget* owner, const MenuEditorTexts& texts, std::string hostFolder,
                   const MenuTemplateState& templateState, AudioSinkFactory sinks);

    bool SplitChapters(MenuButton& button) override;
    void SelectMusicStartTime(MenuPage& page, std::int32_t mode) override;
    bool EditOperatedButtons(MenuPage& page, std::int32_t mode, MenuProject& project,
                             OperatedButton* selected) override;
    bool ChooseTextFont(LogFont& font, COLORREF& color) override;
    std::optional<std::string> ChooseMusicFile() override;
    std::optional<std::string> ChooseTemplateToSave() override;
    std::optional<std::string> ChooseTemplateToOpen() override;
    bool ConfirmReplace(const std::string& path) override;
    void ReportTemplateNotSaved(const std::string& path) override;

private:
    QWidget* m_owner;
    const MenuEditorTexts& m_texts;
    const std::string m_hostFolder;
    const MenuTemplateState& m_templateState;
    const AudioSinkFactory m_sinks;
};
