#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class EngineDataDisc;
class EngineDeviceEnumerator;
class EngineVideoDvd;

// The engine under the burner wrapper: drives and media. The wrapper relies only on
// success or failure of each call and on the error codes of EngineCodes.h.
class BurnerEngine {
public:
    virtual ~BurnerEngine() = default;

    // attempt counts the tries of one start, from 0.
    virtual bool Initialize(int32_t attempt) = 0;
    virtual std::unique_ptr<EngineDeviceEnumerator> CreateDeviceEnumerator() = 0;
};

// The engine's objects. Data discs and DVD-Video layouts stand apart from the engine
// object, so an image can be made without a started engine. None returns null.
struct BurnerEngineFactories {
    std::function<std::unique_ptr<BurnerEngine>()> createEngine;
    std::function<std::unique_ptr<EngineDataDisc>()> createDataDisc;
    std::function<std::unique_ptr<EngineVideoDvd>()> createVideoDvd;
};
