/*
 * Has ffprobe print the codec and size of a file's first video stream and reads its key=value
 * lines into a struct.
 */
#include "tests/support/ProbeImage.h"

#include "tests/support/ToolRun.h"

#include <QStandardPaths>
#include <QString>

#include <sstream>

std::optional<ProbedStream> ProbeFirstVideoStream(const std::string& path)
{
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (ffprobe.isEmpty())
        return std::nullopt;

    // The output options drop the section wrappers but keep the keys, so a line reads "width=640"
    // and the loop below does not depend on the order of the fields.
    const ToolRun run = RunTool(ffprobe.toStdString(),
        {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=codec_name,width,height",
         "-of", "default=noprint_wrappers=1", path},
        ToolText::Output);
    if (!run.succeeded)
        return std::nullopt;

    ProbedStream stream;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "codec_name")
            stream.codec = value;
        else if (key == "width")
            stream.width = std::stoi(value);
        else if (key == "height")
            stream.height = std::stoi(value);
    }
    // ffprobe can succeed on a file without a video stream and print no fields, so the codec name
    // decides whether a stream was found.
    if (stream.codec.empty())
        return std::nullopt;
    return stream;
}
