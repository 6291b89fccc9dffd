#pragma once

// The TV system of the disc; it fixes the frame of the menus and their buttons.
enum class VideoStandard { Ntsc, Pal };

struct FrameSize {
    int width = 0;
    int height = 0;
};

inline FrameSize FrameSizeOf(VideoStandard standard)
{
    return standard == VideoStandard::Ntsc ? FrameSize{720, 480} : FrameSize{720, 576};
}

// The names dvdauthor and spumux use.
inline const char* DvdauthorFormatName(VideoStandard standard)
{
    return standard == VideoStandard::Ntsc ? "ntsc" : "pal";
}
