#pragma once

// The answers a skinned dialog ends with and the button sets of the message dialog, with
// the values of the system the design was drawn on.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

inline constexpr int MB_OK = 0;
inline constexpr int MB_OKCANCEL = 1;
inline constexpr int MB_ABORTRETRYIGNORE = 2; // not offered: shows OK only
inline constexpr int MB_YESNO = 4;
