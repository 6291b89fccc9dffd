#pragma once

#include <cstdint>
#include <string>

struct ImageSettings {
    std::string imagePath;
    std::string sourceFolder; // its contents become the root of the image
    std::string volumeLabel;
    int32_t imageType = 0; // EngineImageType
    bool dvdVideo = false;
};

struct BurnSettings {
    std::string sourceFolder;
    std::string volumeLabel;
    int32_t imageType = 0; // EngineImageType
    bool dvdVideo = false;
    int32_t writeMethod = 1; // EngineWriteMethod
    int32_t writeSpeed = 0;
    bool loadLastTrack = false; // append a session to the layout of the last track
    bool simulate = false;
    bool closeDisc = true;
    bool eject = true; // after a successful write
};

struct EraseSettings {
    bool quick = false;
    bool force = false; // erase a blank medium too
};
