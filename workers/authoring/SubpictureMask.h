#pragma once

#include "controls/helpers/PictureBound.h"
#include "workers/authoring/DvdProject.h"
#include "workers/authoring/VideoStandard.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ButtonArea;

// The subpicture mask of a menu: a picture of the frame whose pixels say, by their
// colour, which role (pattern, background, emphasis 1 or 2) each point of a button has.
class SubpictureMask {
public:
    // Reads the .bmp file and gives each pixel the role whose colour is nearest; a mask of
    // another size is stretched to the frame. Empty when the file is no readable bitmap within
    // the frame's bound, which its header is judged by before it is read.
    static std::optional<SubpictureMask>
    Load(const std::string& path, const std::array<std::uint32_t, kMaskRoleCount>& roleColors, FrameSize frame);
    // The mask's place is the whole frame.
    static PictureBound Bound(FrameSize frame) { return PictureBound::OfPlace(QSize(frame.width, frame.height)); }

    MaskRole roleAt(int x, int y) const { return static_cast<MaskRole>(m_roles[std::size_t(y) * m_frame.width + x]); }

private:
    FrameSize m_frame;
    std::vector<std::uint8_t> m_roles; // one role per pixel, rows top first
};

// The three subpicture images of a menu's buttons, frame-sized, transparent outside the
// buttons: each button's pixels take their role's colour and contrast in that state.
struct ButtonStateImages {
    QImage display;
    QImage selection;
    QImage action;
    bool displayVisible = false; // false when the display image is transparent throughout
};

ButtonStateImages PaintButtonStates(const SubpictureMask& mask, const DvdMenu& menu,
                                    const std::vector<ButtonArea>& areas, FrameSize frame);
