#pragma once

#include <string>

// The plain message box of a windowless program. On a real display it is a message box
// that waits for OK; under the offscreen platform (or without a Qt application) the
// text goes to standard error, so nothing waits for a click.
void ShowPlainMessage(const std::string& text, const std::string& caption);
