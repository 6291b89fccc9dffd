#pragma once

#include <cstdint>

// The numbers that cross between the burner wrapper and its engine. Their values are
// the ones the wrapper's call sites pass; their meanings are this engine's.

// Image type: a set of file systems. ISO 9660 is always written; Joliet and UDF are added.
namespace EngineImageType {
inline constexpr int32_t Joliet = 2;
inline constexpr int32_t Udf = 4;
inline constexpr int32_t JolietAndUdf = Joliet | Udf;
} // namespace EngineImageType

namespace EngineWriteMethod {
inline constexpr int32_t TrackAtOnce = 1;
inline constexpr int32_t SessionAtOnce = 2;
inline constexpr int32_t Automatic = 128; // the engine picks what the medium takes
} // namespace EngineWriteMethod

// Format codes of a DVD+RW.
namespace EngineFormat {
inline constexpr int32_t Start = 16; // first format of an unformatted medium
inline constexpr int32_t Restart = 32; // resume a background format that was stopped
} // namespace EngineFormat

// Background format status of a DVD+RW, as MMC reports it.
namespace EngineBackgroundFormat {
inline constexpr int32_t NotFormatted = 0;
inline constexpr int32_t Stopped = 1;
inline constexpr int32_t InProgress = 2;
inline constexpr int32_t Complete = 3;
} // namespace EngineBackgroundFormat

// Steps a data disc reports while it builds and writes.
namespace EngineStatus {
inline constexpr int32_t BuildingImageHeader = 0;
inline constexpr int32_t WritingImageHeader = 1;
inline constexpr int32_t WritingImage = 2;
inline constexpr int32_t CachingSmallFiles = 3;
inline constexpr int32_t CachingNetworkFiles = 4;
inline constexpr int32_t CachingCdRomFiles = 5;
inline constexpr int32_t Initializing = 6;
inline constexpr int32_t Writing = 7;
inline constexpr int32_t WritingLeadOut = 8;
inline constexpr int32_t LoadingLastTrackLayout = 9;
} // namespace EngineStatus

namespace EngineDataDiscError {
inline constexpr int32_t None = 0;
inline constexpr int32_t System = 1; // the system error number tells more
inline constexpr int32_t Cancelled = 2;
inline constexpr int32_t FileSystemToolFailed = 3;
inline constexpr int32_t NoLayout = 4;
inline constexpr int32_t NoDevice = 5;
inline constexpr int32_t WriteFailed = 6;
inline constexpr int32_t UnsupportedWriteMethod = 7;
inline constexpr int32_t MediumTooSmall = 8;
inline constexpr int32_t LastTrackLayoutUnavailable = 25; // write again without it
} // namespace EngineDataDiscError

namespace EngineDeviceError {
inline constexpr int32_t None = 0;
inline constexpr int32_t System = 1;
inline constexpr int32_t EraseFailed = 2;
inline constexpr int32_t FormatFailed = 3;
inline constexpr int32_t NotSupported = 4;
} // namespace EngineDeviceError

namespace EngineVideoDvdError {
inline constexpr int32_t None = 0;
inline constexpr int32_t NoVideoTsFolder = 1;
inline constexpr int32_t NoVideoManager = 2; // VIDEO_TS.IFO is missing
} // namespace EngineVideoDvdError
