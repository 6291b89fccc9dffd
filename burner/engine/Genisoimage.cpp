#include "burner/engine/Genisoimage.h"

#include "burner/engine/EngineCodes.h"
#include "platform/WideText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

// The ISO 9660 volume identifier field.
constexpr size_t kVolumeLabelBytes = 32;

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// The tool takes a volume label of up to 32 bytes of UTF-8 and derives the Joliet and UDF
// labels from it, each cut to its own size at a whole character. Joliet has no room for a
// character beyond U+FFFF and the tool stops on one, so such a character becomes '_'.
// A longer label is cut after its last whole character that fits.
std::string FittedVolumeLabel(std::string_view label)
{
    const std::u16string characters = WideFromUtf8(label);
    std::string fitted;
    for (size_t unit = 0; unit < characters.size(); ++unit) {
        std::string character = "_";
        if (IsHighSurrogate(characters[unit]))
            ++unit;
        else
            character = Utf8FromWide(std::u16string_view(characters).substr(unit, 1));
        if (fitted.size() + character.size() > kVolumeLabelBytes)
            break;
        fitted += character;
    }
    return fitted;
}

} // namespace

std::vector<std::string> GenisoimageArguments(const GenisoimageOptions& options, const std::string& rootFolder,
                                              GenisoimageOutput output, const std::string& imagePath)
{
    // The root holds links to the files, so links are followed; names are always UTF-8.
    std::vector<std::string> arguments = {"-follow-links", "-input-charset", "utf-8"};
    if (options.dvdVideo) {
        // The DVD-Video layout is UDF with ISO 9660; the tool leaves Joliet out of it.
        arguments.push_back("-dvd-video");
    } else {
        // A file of 4 GiB or more (a long AVI title) keeps its true size in UDF, which
        // this option brings in; ISO 9660 and Joliet cannot hold it.
        arguments.push_back("-allow-limited-size");
        if (options.imageType & EngineImageType::Joliet)
            arguments.insert(arguments.end(), {"-joliet", "-joliet-long"});
        if (options.imageType & EngineImageType::Udf)
            arguments.push_back("-udf");
    }

    const EngineVolumeFields& fields = options.volumeFields;
    const std::string volumeLabel = FittedVolumeLabel(fields.volumeLabel);
    const std::pair<const char*, const std::string*> fieldOptions[] = {
        {"-V", &volumeLabel},
        {"-sysid", &fields.systemId},
        {"-volset", &fields.volumeSetId},
        {"-publisher", &fields.publisherId},
        {"-p", &fields.preparerId},
        {"-A", &fields.applicationId},
        {"-copyright", &fields.copyrightFile},
        {"-abstract", &fields.abstractFile},
        {"-biblio", &fields.bibliographicFile},
    };
    for (const auto& [option, value] : fieldOptions) {
        if (!value->empty())
            arguments.insert(arguments.end(), {option, *value});
    }
    if (options.sessionStartBlock > 0)
        arguments.insert(arguments.end(), {"-C", "0," + std::to_string(options.sessionStartBlock)});

    switch (output) {
    case GenisoimageOutput::ImageFile:
        // -gui reports progress in steps below one percent.
        arguments.insert(arguments.end(), {"-gui", "-o", imagePath});
        break;
    case GenisoimageOutput::StandardOutput:
        arguments.push_back("-quiet");
        break;
    case GenisoimageOutput::PrintSize:
        arguments.insert(arguments.end(), {"-quiet", "-print-size"});
        break;
    }
    arguments.push_back(rootFolder);
    return arguments;
}

std::optional<double> ParseGenisoimagePercent(std::string_view line)
{
    const size_t marker = line.find("% done");
    if (marker == std::string_view::npos)
        return std::nullopt;
    std::string_view number = line.substr(0, marker);
    while (!number.empty() && number.front() == ' ')
        number.remove_prefix(1);
    double percent = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), percent);
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(percent))
        return std::nullopt;
    return percent;
}

std::optional<int64_t> ParseGenisoimageSize(std::string_view line)
{
    int64_t blocks = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), blocks);
    if (line.empty() || error != std::errc() || end != line.data() + line.size() || blocks < 0)
        return std::nullopt;
    return blocks;
}

std::optional<int64_t> ParseGenisoimageExtentsWritten(std::string_view line)
{
    constexpr std::string_view kWritten = " extents written (";
    const size_t marker = line.find(kWritten);
    if (marker == std::string_view::npos || line.back() != ')')
        return std::nullopt;
    return ParseGenisoimageSize(line.substr(0, marker));
}

bool IsGenisoimageSystemError(std::string_view line, int exitCode)
{
    if (exitCode <= 0)
        return false;
    // The tool names itself as it was started: "/usr/bin/genisoimage: No space left on device. ..."
    const std::string report = "genisoimage: " + std::system_category().message(exitCode) + ".";
    return line.find(report) != std::string_view::npos;
}
