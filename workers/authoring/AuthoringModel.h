#pragma once

#include "menuproject/renderproject/RenderProject.h"

#include <cstdint>
#include <string>
#include <vector>

// One title of the job file, in file order.
struct TitleRecord {
    std::int32_t number = 0; // from 1
    std::int32_t titleId = 0; // the title's id in the job file, which its title buttons carry
    std::int32_t written = 0; // 1 once the DVD project holds the title
    std::string source; // the source file, which title buttons name
    std::string output; // the converted title that goes on the disc
};

// One chapter page of the whole menu, numbered across all title buttons.
struct ChapterMenuRecord {
    std::int32_t number = 0; // from 1
    std::string path; // the page's clip
};

// One title button of the whole menu with the title it plays.
struct TitleButtonRecord {
    std::int32_t number = 0; // from 1
    std::int32_t titleNumber = 0; // the matching TitleRecord; 0 when no title has the button's source
    std::string clip; // the button's motion clip
    std::string source;
    std::string titleOutput;
};

// What the DVD project is written from: the menu project as the page renderer reads it,
// the titles of the job file, and the lists that join the two.
class AuthoringModel {
public:
    // An empty menu (no menu, no guide, no title page) with a fresh guide page.
    AuthoringModel();

    // Reads the menu project; clip names are those the page renderer gives them in the
    // program folder. False when the file is missing or unreadable: the model keeps no
    // menu then.
    bool ReadMenuProject(const std::string& path, const std::string& programFolder);
    // A missing or unreadable job file leaves no title.
    void ReadTitleList(const std::string& jobFilePath);
    void CollectChapterMenus();
    void CollectTitleButtons();

    const RenderProject& project() const { return m_project; }
    RenderProject& project() { return m_project; }
    const std::vector<TitleRecord>& titles() const { return m_titles; }
    std::vector<TitleRecord>& titles() { return m_titles; }
    const std::vector<ChapterMenuRecord>& chapterMenus() const { return m_chapterMenus; }
    const std::vector<TitleButtonRecord>& titleButtons() const { return m_titleButtons; }

private:
    void Reset();

    RenderProject m_project;
    std::vector<TitleRecord> m_titles;
    std::vector<ChapterMenuRecord> m_chapterMenus;
    std::vector<TitleButtonRecord> m_titleButtons;
};
