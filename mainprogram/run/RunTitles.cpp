/*
 * Turns the job file into the run's titles and lists the files a title is made from. PrepareRun
 * calls ReadRunTitles right after the job file is written and puts the result in the plan;
 * RunSequence later passes those titles to TitleInputs and notes the paths. An empty source, music
 * or subtitle path means the title has no such part.
 */
#include "mainprogram/run/RunTitles.h"

#include "common/JobFileNames.h"
#include "common/TitleJob.h"

#include <cstdint>
#include <filesystem>

std::optional<std::vector<RunTitle>> ReadRunTitles(const std::string& programFolder, const std::string& slideshowWord)
{
    const std::optional<std::vector<TitleJob>> jobs = ReadJobFile(programFolder + kJobFileName);
    // An unreadable job file gives nullopt, one without jobs an empty list; PrepareRun refuses
    // both.
    if (!jobs)
        return std::nullopt;
    std::vector<RunTitle> titles;
    for (const TitleJob& job : *jobs) {
        const std::string name = job.sourcePath.empty() ? slideshowWord + " (" + std::to_string(job.images.size()) + ")"
                                                        : std::filesystem::path(job.sourcePath).filename().string();
        std::vector<std::string> pictures;
        for (const TitleJobImage& image : job.images)
            pictures.push_back(image.sourcePath);
        RunTitle& title = titles.emplace_back(RunTitle{job.id, name, job.sourcePath, std::move(pictures), job.musicPath,
                                                       job.subtitle ? job.subtitle->srtFileName : std::string(),
                                                       job.outputPath, job.needConvert != 0});
        // For a duration of 90 s, an end time of 60 gives 60000 ms; an end time of 90 gives 90500
        // when the length is 90500 ms, and 91000 when that length is 0. With a duration and end
        // time of 0, playedUntilMs keeps its initial value.
        title.playedFromMs = std::int64_t{job.startTime} * 1000;
        // The converter cuts at the end time only before the source's end, which is its
        // length to the millisecond. A length outside the whole-second duration's second is
        // none: the second after that duration then counts as played, as it may be.
        if (job.endTime < job.duration)
            title.playedUntilMs = std::int64_t{job.endTime} * 1000;
        else if (job.durationMs > 0 && job.durationMs / 1000 == job.duration)
            title.playedUntilMs = job.durationMs;
        else if (job.duration > 0)
            title.playedUntilMs = (std::int64_t{job.duration} + 1) * 1000;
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
