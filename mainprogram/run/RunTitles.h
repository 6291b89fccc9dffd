#pragma once

#include "mainprogram/run/RunPlan.h"

#include <optional>
#include <string>
#include <vector>

// The list's word for a still-image title, before its count of pictures.
inline constexpr char kSlideshowWord[] = "Slideshow";

// The titles of a run as the job file of the program folder (with a trailing '/') gives
// them to the workers, so the run watches and cleans up exactly what they were told to
// write. A title is named as the title list shows it: by its source's file name, a
// still-image title by the list's word for it and its count of pictures ("Slideshow (80)").
// Nullopt when the job file cannot be read.
std::optional<std::vector<RunTitle>> ReadRunTitles(const std::string& programFolder,
                                                   const std::string& slideshowWord = kSlideshowWord);

// One file a title is made of, with what it is to the title, for messages.
struct TitleInput {
    std::string what; // "source", "picture", "music", "subtitle file"
    std::string path;
};

// Every file the title's worker reads (for a title that goes onto the disc as it is, the
// authoring): its source or its pictures and music, and its subtitle file.
std::vector<TitleInput> TitleInputs(const RunTitle& title);
