/*
 * Makes the media files for the load tests by handing a list of ffmpeg runs and one block of bytes
 * to the shared input folder, and returns that folder's path.
 */
#include "mainprogram/load/tests/LoadTestInputs.h"

#include "tests/support/SharedInputFolder.h"

#include <random>
#include <string>
#include <vector>

namespace {

ToolStep Encode(const std::string& name, std::vector<std::string> arguments)
{
    // ffmpeg takes the output name last, so the general options go in front and the name is
    // appended after the caller's arguments.
    arguments.insert(arguments.begin(), {"-v", "error", "-y"});
    arguments.push_back(name);
    return {"/usr/bin/ffmpeg", arguments};
}

} // namespace

std::filesystem::path LoadTestInputs()
{
    // The local static builds the folder on the first call; later calls in the process return the
    // same path.
    static const std::filesystem::path folder = [] {
        // The fixed seed makes the noise the same on each run.
        std::mt19937 random(11);
        std::string noise(100000, '\0');
        for (char& byte : noise)
            byte = static_cast<char>(random());
        const std::vector<std::string> picture = {"-f", "lavfi", "-i", "testsrc2=size=160x120", "-frames:v", "1"};
        return SharedInputFolder({
            Encode("first.jpg", picture),
            Encode("second.jpg", picture),
            Encode("dvd.mpg",
                   {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25", "-f", "lavfi", "-i", "sine=sample_rate=48000",
                    "-t", "1", "-target", "pal-dvd"}),
            Encode("clip.mp4",
                   {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25", "-f", "lavfi", "-i", "sine=sample_rate=44100",
                    "-t", "1", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}),
            Encode("song.mp3", {"-f", "lavfi", "-i", "sine=sample_rate=44100", "-t", "1"}),
            FileStep{"corrupt.mpg", noise},
        });
    }();
    return folder;
}
