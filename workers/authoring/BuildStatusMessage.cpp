/*
 * Maps the failure numbers of BuildStatus to fixed English text; 0 and 5 have no case and fall
 * through to the default.
 */
#include "workers/authoring/BuildStatusMessage.h"

std::string BuildStatusMessage(std::int32_t status)
{
    switch (status) {
    case 1:
        return "System error";
    case 2:
        return "Interrupted";
    case 3:
        return "Invalid XML project";
    case 4:
        return "Invalid input video stream";
    case 6:
        return "Subpicture encoding failed";
    case 7:
        return "Data stream error";
    default:
        return "Unknown result.";
    }
}
