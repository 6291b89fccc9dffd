#pragma once

#include <QString>

#include <string>

// What becomes of the temp folder the person typed or browsed to in the options. The
// program keeps its files in a folder of its own inside it and empties only that; the
// folders that hold a whole system or a person's home are still refused.
enum class TempFolderVerdict {
    NothingYet,
    Accepted,
    CannotCreate, // empty, not absolute, too long for the record, or not creatable
    Refused, // "/", a top-level folder, or the home or program folder or one holding them
};

struct TempFolderChoice {
    TempFolderVerdict verdict = TempFolderVerdict::NothingYet;
    std::u16string folder; // accepted: the folder with its trailing '/', as the record holds it
};

// Gives the text a trailing '/', creates the folder one level deep when it is missing,
// and judges it. A folder made here and then refused is removed again.
TempFolderChoice ChooseTempFolder(const QString& text);

// The path a folder browser gave, as the temp folder row shows it: with a trailing '/'.
QString FolderWithSeparator(const QString& path);
