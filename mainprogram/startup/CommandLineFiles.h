#pragma once

#include <string>
#include <vector>

// The files named on QvDiscoria's command line (the arguments after the program), in order:
// - the arguments joined by blanks, when that names an existing file or folder, so a path
//   with blanks works unquoted;
// - else every argument in order: one that names an existing file or folder; of one in
//   angle brackets from end to end, each non-empty text in angle brackets
//   ("<a.mpg><b.mpg>"), as other programs hand several files over (a "<" elsewhere is
//   part of a file's name); and any other that does not begin with "-", which names a
//   file that the load reports it cannot open (a dangling link, a name too long).
// Relative paths are made absolute against the working folder; no path is ever cut.
std::vector<std::string> CollectCommandLineFiles(const std::vector<std::string>& arguments);
