/*
 * Runs ffprobe on a file and turns its JSON report into a ProbedFile with one ProbedStream for
 * each stream, in the report's order. A failed run gives nullopt, while fields absent from the
 * report stay empty or zero.
 */
#include "tests/support/Ffprobe.h"

#include "tests/support/ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

const char kFfprobePath[] = "/usr/bin/ffprobe";

std::optional<double> NumberOf(const QJsonObject& object, const char* key)
{
    bool ok = false;
    const double value = object.value(key).toString().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// ffprobe gives rates as fractions: "30000/1001" becomes about 29.97. The "0/0" of a stream
// without a rate gives 0, as does text that isn't a fraction.
double Rate(const QString& text)
{
    const QStringList parts = text.split('/');
    if (parts.size() != 2 || parts[1].toDouble() == 0)
        return 0;
    return parts[0].toDouble() / parts[1].toDouble();
}

} // namespace

std::optional<ProbedFile> Ffprobe(const fs::path& path)
{
    const ToolRun run = RunTool(
        kFfprobePath, {"-v", "error", "-print_format", "json", "-show_format", "-show_streams", path.string()},
        ToolText::Output);
    if (!run.succeeded)
        return std::nullopt;
    // Output that isn't valid JSON gives an empty object here, and so a ProbedFile without streams
    // rather than nullopt.
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(run.output)).object();
    ProbedFile file;
    const QJsonObject format = root.value("format").toObject();
    file.formatName = format.value("format_name").toString().toStdString();
    file.durationSeconds = NumberOf(format, "duration");
    for (const QJsonValue& value : root.value("streams").toArray()) {
        const QJsonObject object = value.toObject();
        ProbedStream stream;
        stream.type = object.value("codec_type").toString().toStdString();
        stream.codecName = object.value("codec_name").toString().toStdString();
        stream.codecTag = object.value("codec_tag_string").toString().toStdString();
        stream.displayAspectRatio = object.value("display_aspect_ratio").toString().toStdString();
        stream.attachedPicture = object.value("disposition").toObject().value("attached_pic").toInt() == 1;
        stream.width = object.value("width").toInt();
        stream.height = object.value("height").toInt();
        stream.frameRate = Rate(object.value("avg_frame_rate").toString());
        // The average rate can be unknown; ffprobe's r_frame_rate then stands in, and 0 remains if
        // that is unknown too.
        if (stream.frameRate == 0)
            stream.frameRate = Rate(object.value("r_frame_rate").toString());
        stream.durationSeconds = NumberOf(object, "duration");
        if (const auto bitRate = NumberOf(object, "bit_rate"))
            stream.bitRate = static_cast<long long>(*bitRate);
        stream.sampleRate = object.value("sample_rate").toString().toInt();
        stream.channels = object.value("channels").toInt();
        file.streams.push_back(stream);
    }
    return file;
}

std::optional<ProbedStream> ProbeFirstVideoStream(const fs::path& path)
{
    const std::optional<ProbedFile> file = Ffprobe(path);
    if (!file)
        return std::nullopt;
    // Cover art also has the type "video", so the stream found may be an attached picture;
    // attachedPicture tells them apart.
    const auto video = std::ranges::find(file->streams, std::string("video"), &ProbedStream::type);
    if (video == file->streams.end())
        return std::nullopt;
    return *video;
}
