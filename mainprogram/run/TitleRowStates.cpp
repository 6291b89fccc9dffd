/*
 * Carries a run's progress into the rows of the list. WriteTitleStates looks up each row's title
 * by id and derives the four fields from its progress and percent; ResetItemStates clears the same
 * four.
 */
#include "mainprogram/run/TitleRowStates.h"

#include "mainprogram/titles/SourceItem.h"

#include <algorithm>

namespace {

ConversionEnd EndOf(TitleProgress progress)
{
    switch (progress) {
    case TitleProgress::Failed:
        return ConversionEnd::Failed;
    case TitleProgress::Stopped:
        return ConversionEnd::Stopped;
    // Converting and Converted land here too, as `converting` and `converted` tell of them.
    default:
        return ConversionEnd::None;
    }
}

} // namespace

bool WriteTitleStates(const std::vector<TitleState>& titles, const std::vector<SourceItem*>& rows)
{
    bool changed = false;
    for (SourceItem* row : rows) {
        const auto title = std::find_if(titles.begin(), titles.end(), [row](const TitleState& state) {
            return state.titleId == row->titleId.value();
        });
        if (title == titles.end())
            continue;
        const uint8_t converting = title->progress == TitleProgress::Converting ? 1 : 0;
        const uint8_t converted = title->progress == TitleProgress::Converted ? 1 : 0;
        const ConversionEnd end = EndOf(title->progress);
        const double percent = std::clamp(title->percent, 0.0, 100.0);
        // Compared before the row is overwritten, and joined to the earlier rows' result, so one
        // changed row is enough. The percent is compared as clamped: 120 over a row already at 100
        // is no change.
        changed = changed || row->converting != converting || row->converted != converted || row->conversionEnd != end
            || row->percent != percent;
        row->converting = converting;
        row->converted = converted;
        row->conversionEnd = end;
        row->percent = percent;
    }
    return changed;
}

void ResetItemStates(const std::vector<SourceItem*>& rows)
{
    for (SourceItem* row : rows) {
        row->converting = 0;
        row->converted = 0;
        row->conversionEnd = ConversionEnd::None;
        row->percent = 0.0;
    }
}
