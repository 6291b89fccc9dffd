#pragma once

#include <string>
#include <vector>

// The files named on QvDiscoria's command line (the arguments after the program), in order:
// - the arguments joined by blanks, when that names an existing file or folder, so a path
//   with blanks works unquoted;
// - else, when the joined text holds a "<", each non-empty text in angle brackets
//   ("<a.mpg><b.mpg>"), as other programs hand several files over;
// - else every argument that names an existing file or folder;
// - else, when none does, the first argument that does not begin with "-".
// Relative paths are made absolute against the working folder; no path is ever cut.
std::vector<std::string> CollectCommandLineFiles(const std::vector<std::string>& arguments);
