#pragma once

#include "common/AuthoringBlock.h"
#include "common/DiscWriterBlock.h"
#include "common/PageRenderBlock.h"
#include "mainprogram/run/RunOutputFiles.h"
#include "mainprogram/target/OutputMode.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// One title of a run as the job file names it.
struct RunTitle {
    int32_t titleId = 0;
    std::string name; // for messages: the title as the list shows it
    std::string sourcePath; // empty for a still-image title
    std::vector<std::string> pictures; // of a still-image title, in order
    std::string musicPath; // of a still-image title; empty without music
    std::string subtitlePath; // the subtitle file a video title shows; empty without
    std::string outputPath;
    bool converts = true; // false: the source goes onto the disc as it is
    // The part of the source the title is made of, in milliseconds of the source: its
    // subtitles show only there.
    std::int64_t playedFromMs = 0;
    std::int64_t playedUntilMs = std::numeric_limits<std::int64_t>::max();
};

// Everything a run needs, decided before Start: the job file and the encoding record are
// written, the folders exist.
struct RunPlan {
    std::string programFolder; // ends in '/'
    int32_t videoType = 0;
    int32_t tvSystem = 0;
    OutputMode outputMode = OutputToFolder;
    int workerCount = 1; // conversions at once, 1 to 5
    std::vector<RunTitle> titles;
    std::vector<PageRenderBlock> pageJobs; // in render order; empty: no menu
    std::string outputFolder; // what the authoring builds, or the folder the files go to
    std::string workFolder; // what the writer reads for an image or discs
    std::string tempFolder; // the program's own, which its end and next start remove; the writer stages there
    std::string isoPath; // OutputToImage
    std::string discLabel;
    int32_t copyCount = 1; // OutputToDisc
    int32_t writerIndex = 0; // OutputToDisc: position among the listed writers
    bool eject = false;
    // What Start made for the run among the user's files: the reserved outputs, the label folder.
    RunOutputFiles files;
    // The fixed names of the workers' blocks; tests running side by side give their own.
    std::string authoringBlockName = kAuthoringBlockName;
    std::string discWriterBlockName = kDiscWriterBlockName;
    // What follows a page job's id in its block's name; empty: the time stamp of the page's start.
    std::string pageBlockStamp;
};
