#pragma once

#include "mainprogram/run/RunSequence.h"

#include <vector>

struct SourceItem;

// The run's titles written into the rows of the list, matched by title id: `converting`,
// `percent` and `converted` as the rows paint them, and how a conversion ended short of
// converted. Rows the run does not name are left as they are. True when a row changed.
bool WriteTitleStates(const std::vector<TitleState>& titles, const std::vector<SourceItem*>& rows);

// Every row back to Ready, as a run starts.
void ResetItemStates(const std::vector<SourceItem*>& rows);
