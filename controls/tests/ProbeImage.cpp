/*
 * Runs ffprobe on a file and turns its report on the first video stream into a codec name, width
 * and height. The output goes through a file in a temporary folder, which is read once the process
 * has ended. A missing ffprobe, a failed or overlong run and a file without a video stream all
 * give an empty result.
 */
#include "ProbeImage.h"

#include "TemporaryFolder.h"

#include <Process.h>

#include <QStandardPaths>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

#include <sstream>

std::optional<ProbedStream> ProbeFirstVideoStream(const std::string& path)
{
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (ffprobe.isEmpty())
        return std::nullopt;

    TemporaryFolder folder;
    const std::string outputPath = (folder / "ffprobe.txt").string();
    const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (output < 0)
        return std::nullopt;
    ChildProcess process;
    ProcessStreams streams;
    streams.output = output;
    // The last options drop section headers and leave lines such as width=640 for the loop below.
    const bool started = process.start(ffprobe.toStdString(),
        {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=codec_name,width,height",
         "-of", "default=noprint_wrappers=1", path},
        streams);
    // Closed before the result is checked, so the early return cannot leave the descriptor open.
    close(output);
    // The order matters: the exit status is looked at only after the wait succeeded, and
    // dereferenced only when present.
    if (!started || !process.wait(60000) || !process.exitStatus() || !process.exitStatus()->succeeded())
        return std::nullopt;

    ProbedStream stream;
    std::istringstream lines(ReadBytes(outputPath));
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
    if (stream.codec.empty())
        return std::nullopt;
    return stream;
}
