#include "mainprogram/run/RunTitles.h"

#include "common/JobFileNames.h"
#include "common/TitleJob.h"

#include <filesystem>

std::optional<std::vector<RunTitle>> ReadRunTitles(const std::string& programFolder, const std::string& slideshowWord)
{
    const std::optional<std::vector<TitleJob>> jobs = ReadJobFile(programFolder + kJobFileName);
    if (!jobs)
        return std::nullopt;
    std::vector<RunTitle> titles;
    for (const TitleJob& job : *jobs) {
        const std::string name = job.sourcePath.empty() ? slideshowWord + " (" + std::to_string(job.images.size()) + ")"
                                                        : std::filesystem::path(job.sourcePath).filename().string();
        std::vector<std::string> pictures;
        for (const TitleJobImage& image : job.images)
            pictures.push_back(image.sourcePath);
        titles.push_back({job.id, name, job.sourcePath, std::move(pictures), job.musicPath,
                          job.subtitle ? job.subtitle->srtFileName : std::string(), job.outputPath,
                          job.needConvert != 0});
    }
    return titles;
}

std::vector<TitleInput> TitleInputs(const RunTitle& title)
{
    std::vector<TitleInput> inputs;
    if (!title.sourcePath.empty())
        inputs.push_back({"source", title.sourcePath});
    for (const std::string& picture : title.pictures)
        inputs.push_back({"picture", picture});
    if (!title.musicPath.empty())
        inputs.push_back({"music", title.musicPath});
    if (!title.subtitlePath.empty())
        inputs.push_back({"subtitle file", title.subtitlePath});
    return inputs;
}
