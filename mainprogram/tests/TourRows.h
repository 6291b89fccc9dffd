#pragma once

#include "mainprogram/tests/TourPerson.h"

#include <string>
#include <vector>

// The person's paths, one of which a row puts on its disk.
enum class TourPath { Sources, Subtitles, PicturesAndMusic, OutputFolder, TempFolder };

// One row of the tour: what the person does at the window, with which of their paths on a disk
// that goes silent when the row says, and how they leave. The row sets its scene (the disk
// silent, a call of the program waiting for it) before the action it is about.
struct TourRow {
    const char* name; // a test name's part: letters and digits
    TourPath onTheDisk;
    WayOut wayOut;
    void (*act)(TourPerson& person);
};

const std::vector<TourRow>& TourRows();
const TourRow* FindTourRow(const std::string& name);
