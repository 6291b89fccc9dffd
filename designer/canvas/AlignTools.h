#pragma once

#include <QString>

#include <array>
#include <optional>

class CanvasModel;

// The thirteen align, size and spacing tools of the editor, working on the selection list
// (its first entry the reference) or, for the centring tools, on the single selection.
// Each answers whether an item changed, so the canvas repaints once.

// The tools in the order of their buttons, ids 418 to 430.
enum AlignTool : int {
    AlignLeftTool,
    AlignRightTool,
    AlignTopTool,
    AlignBottomTool,
    AlignHCenterTool,
    AlignVCenterTool,
    AlignCenterTool,
    MakeSameWidthTool,
    MakeSameHeightTool,
    MakeSameSizeTool,
    SpaceHorizontallyTool,
    SpaceVerticallyTool,
    AutoArrangeTool,
};
inline constexpr int kAlignToolCount = AutoArrangeTool + 1;
inline constexpr int kFirstAlignToolId = 418;

bool AlignLeft(CanvasModel& model);
bool AlignRight(CanvasModel& model);
bool AlignTop(CanvasModel& model);
bool AlignBottom(CanvasModel& model);
bool AlignHCenter(CanvasModel& model);
bool AlignVCenter(CanvasModel& model);
bool AlignCenter(CanvasModel& model);
bool MakeSameWidth(CanvasModel& model);
bool MakeSameHeight(CanvasModel& model);
bool MakeSameSize(CanvasModel& model);
bool SpaceHorizontally(CanvasModel& model);
bool SpaceVertically(CanvasModel& model);
// Ends every selection and puts the shown page's first nine buttons into the button grid.
bool AutoArrange(CanvasModel& model);

// The percentage an opacity shows: truncated, raised to a multiple of 10, held to 10..100.
int OpacityPercent(float opacity);

// Which tools the selection allows, and the opacity display's new text (none: keep it).
struct AlignToolState {
    std::array<bool, kAlignToolCount> enabled{};
    std::optional<QString> opacityText;
};
AlignToolState UpdateAlignTools(const CanvasModel& model);
