/*
 * Puts together, without running it, the ffmpeg command for a test clip that shows each colour for
 * one second, with a 440 Hz tone of the same length if asked. The clip lasts as many seconds as
 * there are colours.
 */
#include "encoding/tests/ColourClip.h"

#include <cstdlib>
#include <string>

ToolStep ColourClipStep(const std::string& fileName, const std::vector<QColor>& colours, int framesPerSecond,
                        bool withSound)
{
    const std::string rate = std::to_string(framesPerSecond);
    std::string graph;
    std::string inputs;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::string name = "[c" + std::to_string(i) + "]";
        // QColor names a colour "#ff0000"; dropping the "#" leaves the digits for ffmpeg's
        // 0xff0000.
        graph += "color=c=0x" + colours[i].name().mid(1).toStdString() + ":s=160x120:r=" + rate + ":d=1" + name + ";";
        inputs += name;
    }
    // Two colours give "[c0][c1]concat=n=2", which plays them in the order of the list.
    graph += inputs + "concat=n=" + std::to_string(colours.size()) + ":v=1:a=0,format=yuv420p[v]";
    if (withSound)
        graph += ";sine=frequency=440:duration=" + std::to_string(colours.size()) + "[a]";
    std::vector<std::string> arguments = {"-v", "error", "-y", "-filter_complex", graph, "-map", "[v]", "-g", "12"};
    // The file name alone decides the codecs: MPEG-2 with MP2 for .mpg, otherwise H.264 with AAC.
    const bool programStream = fileName.ends_with(".mpg");
    if (programStream)
        arguments.insert(arguments.end(), {"-c:v", "mpeg2video", "-q:v", "2"});
    else
        arguments.insert(arguments.end(), {"-c:v", "libx264", "-preset", "veryfast"});
    if (withSound)
        arguments.insert(arguments.end(), {"-map", "[a]", "-c:a", programStream ? "mp2" : "aac"});
    arguments.push_back(fileName);
    return {"/usr/bin/ffmpeg", arguments};
}
