/*
 * Loads the main window's texts from a language file into a map from key to text. Tables of
 * element names, gathered in kKeyGroups, drive both the reading and the list of known keys, so a
 * name added to a table reaches both. For reading, each name is registered with a callback that
 * stores its text, and ReadLanguageSection then fills the map through these callbacks.
 */
#include "mainprogram/MainWindowTexts.h"

#include "controls/LanguageSection.h"

#include <initializer_list>

namespace {

using EmptyText = LanguageSection::EmptyText;

constexpr std::initializer_list<const char*> kTopKeys = {
    "languagetype",
    "everydaytipsfilename",
    "helpfilename",
    "option",
    "languages",
    "skins",
    "help",
    "keepratio",
    "stretch",
    "enabledvdmenu",
    "brief",
    "detail",
    "ascending",
    "descending",
    "noorder",
    "filename",
    "filetype",
    "step1",
    "step2",
    "start",
    "end",
    "duration",
    "targetformat",
    "targetfolder",
    "burncounts",
    "disclabel",
    "savetofolder",
    "saveasiso",
    "btnstart_start",
    "btnstart_stop",
    "buildingmenu",
};

// The file dialog's texts: an element without text empties them.
constexpr std::initializer_list<const char*> kDialogKeys = {
    "choosetargetfolder", "videofiles", "stillimages", "mpegfiles", "windowsmediafiles", "isofiles",
    "flashvideofiles",    "realmedia",  "avifiles",    "allfiles",  "audiofiles",
};

constexpr std::initializer_list<const char*> kListKeys
    = {"video", "audio", "stillimagesgroup", "duration", "complete", "ready", "failed", "stopped"};

constexpr std::initializer_list<const char*> kToolTipKeys = {
    "add",        "del",         "up",       "down",      "subtitle",      "dvdmenu",        "advancedsettings",
    "start_left", "start_right", "end_left", "end_right", "duration_left", "duration_right",
};

constexpr std::initializer_list<const char*> kMessageKeys = {
    "opensubdllerror",    "openqvpagedesignerdll",  "editdvdmenu",         "selecttarget",  "invalidtarget",
    "errorstarttime",     "timeoverflow",           "errorimagesduration", "cannotcapture", "removeallitems",
    "dvdsizeislarger",    "failedloadingfiles",     "targetnotfullpath",   "targetnotmade", "targetnotwritable",
    "imagefoldermissing", "imageisfolder",          "replaceimage",        "toomanymenus",  "toomanychaptermenus",
    "outputfilenotmade",  "targetcontrolcharacter", "targetinvisiblename",
};

// The names member only refers to its array and does not own it, so the lists must live as long as
// the groups, as the constants above do.
struct KeyGroup {
    const char* group; // nullptr for the section's own keys
    std::initializer_list<const char*> names;
    EmptyText empty = EmptyText::Skipped;
};

// Only the dialog keys take empty texts; the other groups keep the default, Skipped.
const KeyGroup kKeyGroups[] = {
    {nullptr, kTopKeys},           {nullptr, kDialogKeys, EmptyText::Applied},
    {"list", kListKeys},           {"tooltiptext", kToolTipKeys},
    {"messagetips", kMessageKeys},
};

// The group name keeps equal element names apart: "duration" is in two tables and becomes
// "duration" and "list/duration".
std::string Prefix(const KeyGroup& group)
{
    return group.group ? std::string(group.group) + "/" : std::string();
}

// Adds the group's keys to section, each storing its text under its full key.
LanguageSection WithKeys(LanguageSection section, const KeyGroup& group, MainWindowTexts& texts)
{
    for (const char* name : group.names) {
        // The callback runs after this loop has ended, so it holds its own copy of the key. It
        // holds texts by reference, which must therefore outlive the section's use.
        const std::string key = Prefix(group) + name;
        section.key(
            name, [&texts, key](const QString& text) { texts.set(key, text); }, group.empty);
    }
    return section;
}

} // namespace

// An unknown key gives a null QString rather than an error.
QString MainWindowTexts::value(const std::string& key) const
{
    const auto found = m_texts.find(key);
    return found == m_texts.end() ? QString() : found->second;
}

// Keys found in newer win and the rest stay: merging a set that holds only "start" leaves "end" as
// it was.
void MainWindowTexts::merge(const MainWindowTexts& newer)
{
    for (const auto& [key, text] : newer.m_texts)
        m_texts[key] = text;
}

// The keys come in table order, with the same prefixes under which the texts are stored.
std::vector<std::string> MainWindowTextKeys()
{
    std::vector<std::string> keys;
    for (const KeyGroup& group : kKeyGroups) {
        for (const char* name : group.names)
            keys.push_back(Prefix(group) + name);
    }
    return keys;
}

MainWindowTexts ReadMainWindowTexts(const std::string& path)
{
    MainWindowTexts texts;
    LanguageSection section;
    for (const KeyGroup& group : kKeyGroups) {
        // A named group is built in a fresh section and nested; the section's own keys are added
        // to the outer one, which passes through WithKeys and back, so that both ungrouped tables
        // add up in it.
        if (group.group)
            section.group(group.group, WithKeys({}, group, texts));
        else
            section = WithKeys(std::move(section), group, texts);
    }
    // Comes after all keys are registered, since the map is filled only during this call.
    ReadLanguageSection(path, "dlg_qvdiscoria", section, LanguageChoice::FirstEnabled);
    return texts;
}
