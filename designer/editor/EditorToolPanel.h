#pragma once

#include "designer/editor/EditorContext.h"

#include <QString>

#include <optional>
#include <string>

class EditorPageCommands;
class EditorPages;

// The tool panel's page settings and list-to-page buttons: the duration, the music, the
// background, one item or all titles put on pages, and the guide page's switch.
class EditorToolPanel {
public:
    static constexpr int kMinDuration = 5;
    static constexpr int kMaxDuration = 60;
    static constexpr int kMaxMusicPathLength = 260;

    EditorToolPanel(EditorContext& context, EditorPages& pages, EditorPageCommands& commands)
        : m_context(context)
        , m_pages(pages)
        , m_commands(commands)
    {
    }

    // 502: a duration from 5 to 60 seconds becomes the current page's; others are ignored.
    void OnDurationChange(const QString& text);
    // 503: the combo's item chosen; 0 asks for a file, later items are music paths.
    void OnMusicSelEndOk(int index, const QString& itemText);
    // 503: a path typed into the combo.
    void OnMusicEditChange(const QString& text);
    // 504: the operated-button dialog for the current page.
    void OnAddButton();
    void OnUseBackground(); // 700
    void OnAddItemToPage(); // 701
    void OnAutoAddTitles(); // 702
    // A project without title pages gets every listed title put on title pages made for
    // them, as Auto Add would; the page mode stays.
    void PlaceTitlesOnEmptyProject();
    void OnEnableGuide(bool checked); // 705
    // Whether the canvas has anything selected the opacity popup could change.
    bool HasSelection() const;
    // The opacity popup's item to check for the display's text ("30%": 2); none for "---%".
    static std::optional<int> CheckedOpacityItem(const QString& display);

private:
    // The page's music becomes path; its start time goes back to 0 unless it is the same file.
    void SetPageMusic(const std::string& path);
    void FillTitlePage();

    EditorContext& m_context;
    EditorPages& m_pages;
    EditorPageCommands& m_commands;
};
