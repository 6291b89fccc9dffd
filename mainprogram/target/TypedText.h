#pragma once

#include <string_view>

// Whether a typed or pasted name holds what no name on one line holds: a control character
// (C0, DEL, C1, NEL among them), a line or paragraph separator (U+2028, U+2029), or an
// invisible format character that changes how the name reads or hides in it: the bidi
// controls (a label "AB\u202Egpj.exe" shows as "ABexe.jpg"), the zero-width space, the byte
// order mark, and the rest of Unicode's format characters but those a real name needs where
// they do their work: the joiners of Indic and Persian words and of emoji between two
// characters that show, the tags of a flag as a whole flag (the black flag, its region, the
// cancel tag), the format controls of Egyptian hieroglyphs, Duployan and musical notation
// beside a sign of their script, and the number signs of the scripts that have them. The
// UTF-8 text is judged by its characters; bytes that are no UTF-8 are left to the file system.
bool HoldsControlOrSeparator(std::string_view text);

// Whether a name shows no character at all: it is made only of format characters, marks
// that sit on another character, and the letters drawn blank (the fillers of Hangul, the blank
// Braille pattern: platform/BlankLetters.h), so that a folder of that name looks nameless.
// False for an empty name.
bool ShowsNoCharacter(std::string_view name);
