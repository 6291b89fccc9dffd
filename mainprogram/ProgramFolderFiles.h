#pragma once

#include <string>
#include <vector>

// Every file of the program folder that the program and its workers read back, with how
// it is checked before it is acted on and what the program does when it cannot be used.
// README.md's "Files read back" table is this list in words.

// How a file is checked.
enum class ReadBackCheck {
    OptionsRecord, // its size and each field's range; the start keeps a damaged one aside
    KeyStore, // XML of bounded size and depth; the start keeps a damaged one aside
    EncodingRecord, // each field settled into the values its target takes
    LanguageFile, // XML of bounded size and depth with a root element; texts and font heights in bounds
    SkinFile, // the skin file, its close button's place and the resource file it names
    Picture, // a regular file that decodes as a picture by its content, a few times its place at most
    TextFile, // a regular, non-empty file of bounded size
    MenuTemplate, // its reader's own bounds, when the designer opens it
    MenuProject, // written anew by the program at start and at its end
};

struct ReadBackFile {
    const char* path; // under the program folder; a folder's path ends in '/': each of its files
    const char* what; // for a reader: what the file is
    ReadBackCheck check;
    const char* fallback; // what the program does without it, as the end of a sentence
};

// The list, in the order of README's table.
const std::vector<ReadBackFile>& ReadBackFiles();

// The names that the enabled language gives the help file and the tips file.
struct LanguageFileNames {
    std::string helpFile; // under "text/help/"
    std::string tipsFile; // under "text/everdaytips/"
};

// One sentence for each file of the program folder's data (the language file, the skins
// but those of skinsNoted, the pictures of the skin folders, the stock thumbnails, the
// help and the tips) that cannot be used, naming it and what the program does instead. The
// settings files and the skin the options name have notes of their own where they are read.
std::vector<std::string> ReadBackFileNotes(const std::string& programFolder, const std::vector<std::string>& skinsNoted,
                                           const LanguageFileNames& names);
