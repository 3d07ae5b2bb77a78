#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Drives as programs ask about them. Failures are results, whose numbers the programs see.
namespace tuvak::inline runtime {

enum class DriveState { Ready = 1, NotADriveName = 2, NotReady = 3, OtherVolume = 4, Denied = 5, Failure = 6 };

constexpr int kDriveRemovable = 1;
constexpr int kDriveRemote = 2;
constexpr int kDriveOptical = 4;
constexpr int kDriveUnknown = 8;
constexpr int kDriveNotWritable = 16;

struct DriveInfo {
    DriveState state = DriveState::Ready;
    int flags = 0;
    std::string label;
    std::string fileSystem;
};

enum class WriteTest { Try, Skip };

/// Describes "X:", which may be followed by the label that the volume is expected to have.
DriveInfo driveInfo(std::string_view driveName, WriteTest writeTest);

enum class LabelResult { Done = 0, Cut = 1, Empty = 2, NotReady = 3, Failure = 6, FixedDrive = 7, NotADriveName = 8 };

/// Takes "X:label". Only the drives A and B accept one.
LabelResult setVolumeLabel(std::string_view driveAndLabel);

struct DiskSpace {
    std::uint64_t freeBlocks = 0;  ///< of 512 bytes
    std::uint64_t totalBlocks = 0;
};

/// Space on a drive, counted from 1 for A; 0 is the current one.
[[nodiscard]] std::optional<DiskSpace> diskFreeSpace(int drive);

}  // namespace tuvak::inline runtime
