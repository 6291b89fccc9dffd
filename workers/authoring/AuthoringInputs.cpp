#include "AuthoringInputs.h"

#include "WholeFile.h"

#include <filesystem>

std::optional<std::string> JobFileFault(const std::string& jobFilePath)
{
    std::error_code error;
    if (IsExistingFile(jobFilePath) || !std::filesystem::exists(jobFilePath, error))
        return std::nullopt;
    return "The job file \"" + jobFilePath + "\" is not a regular file.";
}
