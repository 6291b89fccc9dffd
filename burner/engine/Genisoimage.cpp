#include "Genisoimage.h"

#include "EngineCodes.h"

#include <charconv>
#include <cmath>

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
    const std::pair<const char*, const std::string*> fieldOptions[] = {
        {"-V", &fields.volumeLabel},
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
