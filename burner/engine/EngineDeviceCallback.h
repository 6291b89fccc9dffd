#pragma once

// What a device reports while it formats or erases; percent runs from 0 to 100.
class EngineDeviceCallback {
public:
    virtual void OnFormatProgress(double percent) = 0;
    virtual void OnEraseProgress(double percent) = 0;

protected:
    ~EngineDeviceCallback() = default;
};
