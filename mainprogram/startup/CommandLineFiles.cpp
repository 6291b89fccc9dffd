#include "mainprogram/startup/CommandLineFiles.h"

#include "platform/SideTasks.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

namespace {

// The running instance that may receive the path has a working folder of its own.
std::string AbsolutePath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

std::string Joined(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments) {
        if (!text.empty())
            text += ' ';
        text += argument;
    }
    return text;
}

std::vector<std::string> BracketedPaths(const std::string& text)
{
    std::vector<std::string> paths;
    std::string::size_type at = 0;
    while (true) {
        const std::string::size_type open = text.find('<', at);
        if (open == std::string::npos)
            break;
        const std::string::size_type close = text.find('>', open + 1);
        if (close == std::string::npos)
            break;
        // An empty path would end the hand-over block's list early; it names no file anyway.
        if (close > open + 1)
            paths.push_back(AbsolutePath(text.substr(open + 1, close - open - 1)));
        at = close + 1;
    }
    return paths;
}

// "<a.mpg><b.mpg>": a single argument in angle brackets from end to end.
bool IsBracketedList(const std::string& argument)
{
    return argument.size() >= 2 && argument.front() == '<' && argument.back() == '>';
}

std::vector<std::string> CollectedFiles(const std::vector<std::string>& arguments,
                                        const std::function<bool(const std::string&)>& exists)
{
    const std::string joined = Joined(arguments);
    if (joined.empty())
        return {};
    if (exists(joined))
        return {AbsolutePath(joined)};
    // Each argument is one file (a file manager opens several files with one start), or
    // the bracketed list that other programs hand over; a '<' in a file's name is a name.
    // A name that reaches no file still goes to the load, which says why it cannot take it.
    std::vector<std::string> files;
    for (const std::string& argument : arguments) {
        if (argument.empty())
            continue;
        if (exists(argument)) {
            files.push_back(AbsolutePath(argument));
        } else if (IsBracketedList(argument)) {
            for (std::string& path : BracketedPaths(argument))
                files.push_back(std::move(path));
        } else if (argument.front() != '-') {
            files.push_back(AbsolutePath(argument));
        }
    }
    return files;
}

bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

} // namespace

std::vector<std::string> CollectCommandLineFiles(const std::vector<std::string>& arguments)
{
    return CollectedFiles(arguments, Exists);
}

std::vector<std::string> CollectCommandLineFilesWithin(const std::vector<std::string>& arguments,
                                                       std::chrono::milliseconds limit)
{
    if (std::optional<std::vector<std::string>> files = SideTasks::AnswerWithin<std::vector<std::string>>(
            [arguments] { return CollectCommandLineFiles(arguments); }, limit))
        return std::move(*files);
    return CollectedFiles(arguments, [](const std::string&) { return false; });
}
