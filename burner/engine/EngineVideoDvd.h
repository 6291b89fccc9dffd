#pragma once

#include <cstdint>
#include <optional>

struct EngineFileNode;

// Lays a folder tree out as DVD-Video.
class EngineVideoDvd {
public:
    virtual ~EngineVideoDvd() = default;

    // The tree to give the data disc; empty on failure, with ErrorCode() telling why.
    virtual std::optional<EngineFileNode> Layout(const EngineFileNode& root) = 0;
    // An EngineVideoDvdError value.
    virtual int32_t ErrorCode() const = 0;
};
