#pragma once

#include "burner/engine/EngineDataDisc.h"
#include "burner/engine/EngineFileNode.h"
#include "burner/engine/Genisoimage.h"
#include "platform/Process.h"

#include <optional>
#include <string>
#include <vector>

class StagingFolder;
class ToolRunner;
struct FileRefusal;

// A data disc built by genisoimage: into an image file, or streamed through a pipe to
// the drive of a LibburnDevice. Progress comes from the tool's "% done" lines for an
// image and from the drive for a disc; a cancel ends the tool and the drive's write.
class IsoDataDisc final : public EngineDataDisc {
public:
    // The tool reads the layout from the folder it was read from or, where that folder holds
    // more, from a staging folder made inside tempFolder; empty: the system's temporary folder.
    explicit IsoDataDisc(std::string tempFolder);

    void SetCallback(EngineDataDiscCallback* callback) override { m_callback = callback; }
    void SetVolumeFields(const EngineVolumeFields& fields) override { m_fields = fields; }
    void SetImageType(int32_t imageType) override { m_imageType = imageType; }
    void SetDvdVideo(bool dvdVideo) override { m_dvdVideo = dvdVideo; }
    void SetCloseDisc(bool closeDisc) override { m_closeDisc = closeDisc; }
    void SetDevice(EngineDevice* device) override { m_device = device; }
    void SetSimulate(bool simulate) override { m_simulate = simulate; }
    void SetWriteMethod(int32_t writeMethod) override { m_writeMethod = writeMethod; }
    void SetSessionStartAddress(int32_t block) override { m_sessionStartBlock = block; }
    void SetLayoutLoadTrack(int32_t track) override { m_layoutLoadTrack = track; }

    bool SetImageLayout(const EngineFileNode& root) override;
    bool WriteToImageFile(const std::string& path) override;
    bool WriteToDisc() override;

    int32_t ErrorCode() const override { return m_errorCode; }
    int32_t SystemError() const override { return m_systemError; }
    std::string FailureDetail() const override { return m_failureDetail; }

private:
    bool Fail(int32_t errorCode, int systemError = 0, std::string detail = {});
    // The tool failed: how it ended, when a signal ended it.
    bool FailOnToolEnd(const std::optional<ProcessExit>& exit);
    // A tool that did not start: a system error when its pipe could not be made.
    bool FailToStart(const ToolRunner& tool);
    // The disk does not hold the image whole: its reason, or that it kept less than was written.
    bool FailToCommit(const FileRefusal& refusal);
    bool Stage(StagingFolder& staging);
    std::vector<std::string> Arguments(const std::string& rootFolder, GenisoimageOutput output,
                                       const std::string& imagePath = {}) const;
    std::optional<int64_t> ImageBlocks(const std::string& rootFolder);
    void Report(int32_t status);
    void ReportProgress(int64_t done, int64_t total);
    bool ContinueWrite();

    std::string m_tempFolder;
    EngineDataDiscCallback* m_callback = nullptr;
    EngineVolumeFields m_fields;
    int32_t m_imageType = 0;
    bool m_dvdVideo = false;
    bool m_closeDisc = true;
    EngineDevice* m_device = nullptr;
    bool m_simulate = false;
    int32_t m_writeMethod = 0;
    int32_t m_sessionStartBlock = 0;
    int32_t m_layoutLoadTrack = 0;
    std::optional<EngineFileNode> m_layout;
    int32_t m_lastStatus = -1;
    int32_t m_errorCode = 0;
    int32_t m_systemError = 0;
    std::string m_failureDetail;
};
