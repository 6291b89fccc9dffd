/*
 * Cuts a command line into tokens in one pass from left to right.
 */
#include "FrameGrabCommandLine.h"

std::vector<std::string> SplitCommandLineTokens(const std::string& text)
{
    std::vector<std::string> tokens;
    std::size_t position = 0;
    while (position < text.size()) {
        if (text[position] == ' ') {
            ++position;
            continue;
        }
        const bool quoted = text[position] == '"';
        const std::size_t start = quoted ? position + 1 : position;
        std::size_t end = text.find(quoted ? '"' : ' ', start);
        // An unclosed quote takes the rest of the text.
        if (end == std::string::npos)
            end = text.size();
        // A pair of quotes with nothing between gives an empty token.
        tokens.push_back(text.substr(start, end - start));
        position = quoted ? end + 1 : end;
    }
    return tokens;
}
