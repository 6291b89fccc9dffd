#pragma once

#include <string_view>

// Whether a typed or pasted name holds what no name on one line holds: a control character
// (C0, DEL, C1, NEL among them), a line or paragraph separator (U+2028, U+2029), or an
// invisible format character that changes how the name reads or hides in it: the bidi
// controls (a label "AB\u202Egpj.exe" shows as "ABexe.jpg"), the zero-width space, the byte
// order mark, and the rest of Unicode's format characters but those a real name needs (the
// joiners of Indic and Persian words and of emoji, the tags of a flag, the number signs and
// format controls of the scripts that have them). The UTF-8 text is judged by its
// characters; bytes that are no UTF-8 are left to the file system.
bool HoldsControlOrSeparator(std::string_view text);
