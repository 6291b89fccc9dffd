#pragma once

#include <cstdint>
#include <string>

class EngineDataDiscCallback;
class EngineDevice;
struct EngineFileNode;

// The ISO 9660 primary volume descriptor fields a disc carries.
struct EngineVolumeFields {
    std::string volumeLabel;
    std::string systemId;
    std::string volumeSetId;
    std::string publisherId;
    std::string preparerId;
    std::string applicationId;
    std::string copyrightFile;
    std::string abstractFile;
    std::string bibliographicFile;
};

// A file system laid out from a tree of file nodes, written to an image file or to the
// medium of a device. The volume is stamped with the time of the write.
class EngineDataDisc {
public:
    virtual ~EngineDataDisc() = default;

    virtual void SetCallback(EngineDataDiscCallback* callback) = 0;
    virtual void SetVolumeFields(const EngineVolumeFields& fields) = 0;
    // An EngineImageType value.
    virtual void SetImageType(int32_t imageType) = 0;
    virtual void SetDvdVideo(bool dvdVideo) = 0;
    virtual void SetCloseDisc(bool closeDisc) = 0;
    // The device to write to; not owned.
    virtual void SetDevice(EngineDevice* device) = 0;
    virtual void SetSimulate(bool simulate) = 0;
    // An EngineWriteMethod value.
    virtual void SetWriteMethod(int32_t writeMethod) = 0;
    virtual void SetSessionStartAddress(int32_t block) = 0;
    // Track whose layout the new session continues; 0 for none.
    virtual void SetLayoutLoadTrack(int32_t track) = 0;

    virtual bool SetImageLayout(const EngineFileNode& root) = 0;
    // Synchronous: they return when the write has ended or failed.
    virtual bool WriteToImageFile(const std::string& path) = 0;
    virtual bool WriteToDisc() = 0;

    // An EngineDataDiscError value for the last failure.
    virtual int32_t ErrorCode() const = 0;
    virtual int32_t SystemError() const = 0;
    // What the error code leaves unsaid about the last failure (how a tool ended); empty
    // when nothing.
    virtual std::string FailureDetail() const = 0;
};
