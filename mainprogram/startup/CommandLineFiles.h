#pragma once

#include <chrono>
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
// CollectCommandLineFiles for a start that waits for no disk: its looks run beside the caller,
// which waits for them up to limit. Where a file's disk has not answered by then, no argument
// counts as an existing file, and the load says of each what it finds.
std::vector<std::string> CollectCommandLineFilesWithin(const std::vector<std::string>& arguments,
                                                       std::chrono::milliseconds limit);
