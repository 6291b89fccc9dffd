// QvFilterSetup: the options dialog's filter buttons. Command line (argv[1], alone):
// "TRUE" repairs the filter registrations, "FALSE" sets the source filters again; anything
// else does nothing. The exit code is 0 in every case, and no window or output appears.
// Nothing reads "Source Filter", "pth", "depth" or the extension keys: FFmpeg chooses
// demuxers and decoders by a file's content. The tool still writes them so that the key
// store matches the design and both buttons keep their meaning.
#include "common/RegisterSourceFilters.h"
#include "platform/ProgramFolder.h"
#include "tools/filtersetup/RepairFilterRegistrations.h"

#include <string_view>

int main(int argc, char* argv[])
{
    try {
        const std::string_view commandLine = argc == 2 ? argv[1] : "";
        if (commandLine == "TRUE")
            RepairFilterRegistrations(GetProgramFolder());
        else if (commandLine == "FALSE")
            RegisterSourceFilters(GetProgramFolder());
    } catch (...) {
        // The dialog only waits for the tool; there is nobody to tell.
    }
    return 0;
}
