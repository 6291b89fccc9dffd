/*
 * Runs ffmpeg, ffprobe, dvdauthor and lsdvd as separate programs and turns what they print into
 * values a test can compare. MakeDvdTitleClip and BuildDvdFolder make the material, in that order
 * when a test needs a whole DVD; the other functions read clips and folders back. The tools are
 * expected in /usr/bin. A tool that fails shows up as an empty result, a missing value, a false
 * flag or a failed assertion, depending on the function, so callers should test for it before
 * using the result.
 */
#include "encoding/tests/ClipChecks.h"

#include "media/tests/MediaTestTools.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace fs = std::filesystem;

std::vector<std::string> StreamCodecs(const fs::path& clip)
{
    const ToolRun run
        = RunTool("/usr/bin/ffprobe",
                  {"-v", "error", "-show_entries", "stream=codec_type,codec_name", "-of", "csv=p=0", clip.string()},
                  ToolText::Output);
    // A failed run and a clip without streams both give an empty list.
    if (!run.succeeded)
        return {};
    const std::string& output = run.output;
    std::vector<std::string> codecs;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // "codec,type" and, for some streams, more fields after.
        std::istringstream fields(line);
        // The codec comes first in the line and the type second, so "mpeg2video,video" turns into
        // "video:mpeg2video".
        std::string codec;
        std::string type;
        std::getline(fields, codec, ',');
        std::getline(fields, type, ',');
        // The navigation packets of a DVD program stream are no stream of the title.
        if (!type.empty() && type != "data")
            codecs.push_back(type + ":" + codec);
    }
    return codecs;
}

std::optional<double> VideoSeconds(const fs::path& clip)
{
    const ToolRun run = RunTool("/usr/bin/ffprobe",
                                {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                 "stream=nb_read_frames,avg_frame_rate,r_frame_rate", "-of",
                                 "default=noprint_wrappers=1", clip.string()},
                                ToolText::Output);
    if (!run.succeeded)
        return std::nullopt;
    const std::string& output = run.output;
    // Zero stands for "not reported" in all three, and the check at the end relies on it.
    double frames = 0;
    double averageRate = 0;
    double baseRate = 0;
    // ffprobe writes rates as fractions. For "30000/1001" the first atof stops at the slash and
    // the result is 29.97; "0/0" gives 0 instead of a division by zero; a value without a slash is
    // divided by 1.
    const auto rateOf = [](const std::string& value) {
        const std::size_t slash = value.find('/');
        const double denominator = slash == std::string::npos ? 1 : std::atof(value.c_str() + slash + 1);
        return denominator > 0 ? std::atof(value.c_str()) / denominator : 0;
    };
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // The fields are found by name, so their order in the output does not matter.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "nb_read_frames")
            frames = std::atof(value.c_str());
        else if (key == "avg_frame_rate")
            averageRate = rateOf(value);
        else if (key == "r_frame_rate")
            baseRate = rateOf(value);
    }
    // A clip of one frame has no average rate.
    const double rate = averageRate > 0 ? averageRate : baseRate;
    // Written as negated comparisons so that a NaN is turned away as well.
    if (!(frames > 0) || !(rate > 0))
        return std::nullopt;
    // 50 frames at 25 per second give 2.0.
    return frames / rate;
}

void MakeDvdTitleClip(const fs::path& clip, bool pal, int seconds)
{
    const ToolRun encode
        = RunTool("/usr/bin/ffmpeg",
                  {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                   std::string("testsrc2=size=") + (pal ? "720x576:rate=25" : "720x480:rate=30000/1001"), "-f", "lavfi",
                   "-i", "sine=sample_rate=48000", "-t", std::to_string(seconds), "-target",
                   pal ? "pal-dvd" : "ntsc-dvd", "-aspect", "4:3", clip.string()});
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this function.
    // The calling test goes on unless it checks for a fatal failure itself.
    ASSERT_TRUE(encode.succeeded) << encode.output;
}

DvdBuild BuildDvdFolder(const fs::path& folder, const fs::path& menuClip, const std::vector<fs::path>& titleClips,
                        bool pal)
{
    const std::string format = pal ? "pal" : "ntsc";
    // The video manager names its format even without a menu.
    std::string xml = "<dvdauthor dest=\"" + folder.string()
        + "\">\n  <vmgm>\n    <menus>\n"
          "      <video format=\""
        + format + "\" aspect=\"4:3\"/>\n";
    // The entry makes this the title menu, and its post command goes on to title 1 once the menu
    // clip has played.
    if (!menuClip.empty()) {
        xml += "      <pgc entry=\"title\">\n        <vob file=\"" + menuClip.string()
            + "\"/>\n"
              "        <post>jump title 1;</post>\n      </pgc>\n";
    }
    xml += "    </menus>\n  </vmgm>\n  <titleset>\n    <titles>\n      <video format=\"" + format + "\"/>\n";
    // One program chain per clip, so the order of titleClips is the order of the titles.
    for (const fs::path& title : titleClips)
        xml += "      <pgc>\n        <vob file=\"" + title.string() + "\"/>\n      </pgc>\n";
    xml += "    </titles>\n  </titleset>\n</dvdauthor>\n";

    // Holds the project file and must stay in scope until dvdauthor has run. The DVD itself goes
    // to `folder`, named by dest in the XML.
    TemporaryFolder work;
    const fs::path project = work / "dvdauthor.xml";
    WriteBytes(project, xml);
    const ToolRun run = RunTool("/usr/bin/dvdauthor", {"-x", project.string()});
    return {run.succeeded, run.output};
}

std::string ListDvd(const fs::path& folder)
{
    const ToolRun run = RunTool("/usr/bin/lsdvd", {folder.string()}, ToolText::Output);
    return run.succeeded ? run.output : std::string();
}

std::optional<double> MeanVolumeDb(const fs::path& clip, double start, double seconds)
{
    // ffmpeg writes the volumedetect report to standard error, so ToolText::Output is not asked
    // for here. With -ss and -t before -i only that part of the clip is read, and the null format
    // decodes it without writing a file.
    const ToolRun run
        = RunTool("/usr/bin/ffmpeg",
                  {"-hide_banner", "-nostats", "-ss", std::to_string(start), "-t", std::to_string(seconds), "-i",
                   clip.string(), "-map", "0:a:0", "-af", "volumedetect", "-f", "null", "-"});
    const std::string& text = run.output;
    const std::string key = "mean_volume: ";
    const std::size_t found = text.find(key);
    // Covers a failed run as well as a clip without sound, since neither prints a mean volume.
    if (found == std::string::npos)
        return std::nullopt;
    // stod stops after the number, so "-21.3 dB" gives -21.3.
    return std::stod(text.substr(found + key.size()));
}
