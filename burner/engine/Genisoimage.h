#pragma once

#include "burner/engine/EngineDataDisc.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The file-system tool: where it lives, how it is told what to build, and what its
// output lines mean.
inline constexpr char kGenisoimageExecutable[] = "/usr/bin/genisoimage";

struct GenisoimageOptions {
    EngineVolumeFields volumeFields;
    int32_t imageType = 0; // EngineImageType
    bool dvdVideo = false;
    int32_t sessionStartBlock = 0;
};

enum class GenisoimageOutput {
    ImageFile, // the image into a file, with progress lines
    StandardOutput,
    PrintSize, // only the size in blocks of 2048 bytes
};

// Arguments (without the program) that build the file system of rootFolder, whose
// entries are links to the files to write. A volume label too long for its 32-byte field
// is cut at a whole character.
std::vector<std::string> GenisoimageArguments(const GenisoimageOptions& options, const std::string& rootFolder,
                                              GenisoimageOutput output, const std::string& imagePath = {});

// The percent of a progress line ("  6.45% done, estimate finish ..."); empty for others.
std::optional<double> ParseGenisoimagePercent(std::string_view line);
// The block count of a size line (digits only); empty for others.
std::optional<int64_t> ParseGenisoimageSize(std::string_view line);
// The block count of the tool's last line after an image file ("1639 extents written (3 MB)");
// empty for others.
std::optional<int64_t> ParseGenisoimageExtentsWritten(std::string_view line);
// Whether line is the tool's report of the system error it exited with: on a failed system
// call it names itself and gives the system's words, and exits with the error number.
bool IsGenisoimageSystemError(std::string_view line, int exitCode);
