#pragma once

#include "common/MediaRecord.h"

#include <string>

// The labels of the load dialog, from the language file.
struct LoadDialogTexts {
    std::string title;
    std::string total;
    std::string loaded;
    std::string failed;
};

// "Total: 10, Loaded: 8, Failed: 2" with the language file's labels.
std::string LoadStatusText(const LoadDialogTexts& texts, const ProbeProgressBlock& progress);
// The share of the files loaded, 0 to 100; failed files do not advance it, and a load
// without files stands at 0.
double LoadPercent(const ProbeProgressBlock& progress);
