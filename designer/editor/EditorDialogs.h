#pragma once

#include "common/LogFont.h"
#include "controls/helpers/ColorRef.h"

#include <cstdint>
#include <optional>
#include <string>

struct MenuButton;
struct MenuPage;
struct MenuProject;
struct OperatedButton;

// The dialogs the editor's commands open, behind one seam: the window answers them with
// the real dialogs, headless runs with scripted answers.
class EditorDialogs {
public:
    virtual ~EditorDialogs() = default;

    // The chapter splitting dialog for a title button; true on OK. On OK the dialog has
    // left the chapter request file, unless the split made none.
    virtual bool SplitChapters(MenuButton& button) = 0;
    // The start-time dialog for the page's background music; mode is the page's kind.
    virtual void SelectMusicStartTime(MenuPage& page, std::int32_t mode) = 0;
    // The operated-button dialog for the page of the mode; true on OK.
    virtual bool EditOperatedButtons(MenuPage& page, std::int32_t mode, MenuProject& project, OperatedButton* selected)
        = 0;
    // The font-and-colour dialog from these start values; true on OK with the chosen ones.
    virtual bool ChooseTextFont(LogFont& font, COLORREF& color) = 0;
    // An existing music file, or none when cancelled.
    virtual std::optional<std::string> ChooseMusicFile() = 0;
    // A template file to save into (the name as typed), or none when cancelled.
    virtual std::optional<std::string> ChooseTemplateToSave() = 0;
    // An existing template file, or none when cancelled.
    virtual std::optional<std::string> ChooseTemplateToOpen() = 0;
    // Asked before an existing template file is replaced; true to replace it.
    virtual bool ConfirmReplace(const std::string& path) = 0;
    // A template that could not be written.
    virtual void ReportTemplateNotSaved(const std::string& path) = 0;
};
