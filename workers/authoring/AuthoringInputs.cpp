/*
 * Works out why an input file cannot be used, as a sentence for the failure line, or nullopt when
 * nothing stands in the way. Both functions go by existence, file type and size and do not parse
 * the file.
 */
#include "workers/authoring/AuthoringInputs.h"

#include "menuproject/menufile/MenuFileNames.h"
#include "platform/WholeFile.h"

#include <filesystem>

std::optional<std::string> JobFileFault(const std::string& jobFilePath)
{
    std::error_code error;
    // A failed existence query sets the error code instead of throwing and counts as not there, so
    // it gives nullopt as well.
    if (IsExistingFile(jobFilePath) || !std::filesystem::exists(jobFilePath, error))
        return std::nullopt;
    return "The job file \"" + jobFilePath + "\" is not a regular file.";
}

std::optional<std::string> MenuProjectFault(const std::string& menuProjectPath, const std::string& programFolder)
{
    const std::string file = "The menu project \"" + menuProjectPath + "\" ";
    std::error_code error;
    if (!std::filesystem::exists(menuProjectPath, error)) {
        // An enabled menu renders the guide page or, without a guide, the first title page.
        const bool pagesRendered
            = IsExistingFile(GuidePageClipName(programFolder)) || IsExistingFile(TitlePageClipName(programFolder, 0));
        return pagesRendered ? std::optional(file + "is missing, but its pages are rendered.") : std::nullopt;
    }
    if (!IsExistingFile(menuProjectPath))
        return file + "is not a regular file.";
    if (std::filesystem::file_size(menuProjectPath, error) == 0)
        return file + "is empty.";
    // Nothing here has parsed the file: this is true only because the caller asks after a read has
    // already failed. A size query that fails does not yield 0, so it ends here too.
    return file + "does not read as a menu project.";
}
