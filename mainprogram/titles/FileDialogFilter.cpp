/*
 * Rewrites a bar-separated filter string into Qt's form. The text is split into fields at '|',
 * taken in label and pattern pairs, and each pattern list is split again at ';'.
 */
#include "mainprogram/titles/FileDialogFilter.h"

#include "platform/TrimBlanks.h"

#include <algorithm>
#include <vector>

namespace {

// Keeps empty parts, so "a|b|" yields "a", "b" and "".
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type begin = 0;
    for (std::string::size_type end; (end = text.find(separator, begin)) != std::string::npos; begin = end + 1)
        parts.push_back(text.substr(begin, end - begin));
    parts.push_back(text.substr(begin));
    return parts;
}

// Changes ASCII letters only; other bytes, such as those of UTF-8 text, stay as they are whatever
// the locale.
std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return text;
}

} // namespace

std::string QtFileDialogFilter(const std::string& barSeparated)
{
    const std::vector<std::string> fields = Split(barSeparated, '|');
    std::string filter;
    // The bound drops a last field without a partner, such as the empty one after a closing '|'.
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        std::vector<std::string> patterns;
        for (const std::string& part : Split(fields[i + 1], ';')) {
            const std::string pattern(TrimBlanks(part));
            if (pattern.empty())
                continue;
            patterns.push_back(pattern);
            // "*.avi;*.MPG" becomes "*.avi *.AVI *.MPG": a pattern already in upper case is not
            // doubled.
            if (Upper(pattern) != pattern)
                patterns.push_back(Upper(pattern));
        }
        if (patterns.empty())
            continue;
        std::string joined;
        for (const std::string& pattern : patterns)
            joined += (joined.empty() ? "" : " ") + pattern;
        // Testing the result rather than the index keeps a skipped pair from leaving a stray
        // separator.
        if (!filter.empty())
            filter += ";;";
        filter += fields[i] + " (" + joined + ")";
    }
    return filter;
}
