/*
 * Builds a worker's failure text and sends it to standard error.
 */
#include "common/FailureLine.h"

#include <cerrno>
#include <cstdio>
#include <exception>

void WriteFailureLine(std::string_view reason)
{
    // The executable's own file name, as the parent started it.
    std::string line = program_invocation_short_name;
    line += ": ";
    // A "\r\n" pair gives one blank, because the carriage return is dropped.
    for (const char character : reason) {
        if (character != '\r')
            line += character == '\n' ? ' ' : character;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

std::string HandledExceptionText()
{
    try {
        // Rethrows the current exception to sort it by type; with none active, std::terminate ends
        // the process.
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an error of unknown kind";
    }
}
