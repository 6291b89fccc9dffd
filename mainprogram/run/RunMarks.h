#pragma once

#include <optional>
#include <string>
#include <string_view>

// The marks a run writes into what it makes where the person keeps files, each naming the
// run's process (host, account and process), so the next Start into that folder tells what a
// run that has ended left from what is the person's by the mark, never by a name alone.
namespace RunMarks {

// The bytes of a title file the run reserved, until its worker writes the title over it: a
// person's empty file of the same name holds none of them. Empty when this process has no mark.
std::string ReservationBytes();
// What a reserved title file holds at most.
inline constexpr std::size_t kMaxReservationBytes = 160;
// The process mark that bytes of a reserved title file hold; nullopt for any other bytes.
std::optional<std::string> ReservationMark(std::string_view bytes);

// ".QvDiscoriaMade-<process mark>": the empty file in a folder the run made, from its making
// until the run is done with it. Empty when this process has no mark.
std::string MadeFolderMarkName();
// The process mark in a name MadeFolderMarkName gave; nullopt for any other name.
std::optional<std::string> MadeFolderMark(std::string_view name);

} // namespace RunMarks
