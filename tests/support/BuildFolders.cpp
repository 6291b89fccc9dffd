/*
 * Gives the folder paths held in QV_ macros as strings.
 */
#include "tests/support/BuildFolders.h"

std::string BuildProgramFolder()
{
    return QV_BUILD_PROGRAM_FOLDER;
}

std::string TestProgramFolder()
{
    return QV_TEST_BINARY_FOLDER;
}

std::string SourceFolder()
{
    return QV_SOURCE_FOLDER;
}
