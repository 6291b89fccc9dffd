#pragma once

#include "burner/engine/EngineVideoDvd.h"

// The DVD-Video layout of a folder tree: it must hold the video manager
// "VIDEO_TS/VIDEO_TS.IFO"; the file-system tool then places the files as DVD-Video asks.
class VideoTsLayout final : public EngineVideoDvd {
public:
    std::optional<EngineFileNode> Layout(const EngineFileNode& root) override;
    int32_t ErrorCode() const override { return m_errorCode; }

private:
    int32_t m_errorCode = 0;
};
