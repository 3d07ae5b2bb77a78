/*
 * Answers questions about drives through the directory where the program works on each of them. A
 * drive letter is turned into that directory, the host is asked for its volume, and the reply is
 * translated into states, flags or block counts. Nothing is remembered between calls, and a failed
 * host call becomes a result value.
 */
#include "runtime/files/volumes.h"

#include "host/file_system.h"
#include "host/paths.h"
#include "runtime/coded_text.h"
#include "runtime/letters.h"

namespace tuvak::inline runtime {
namespace {

constexpr std::uint64_t kBlockSize = 512;
constexpr char kFirstFixedDrive = 'C';

[[nodiscard]] bool startsWithDrive(std::string_view text) { return text.size() >= 2 && text[1] == ':'; }

/// One letter may lead to several volumes; what counts is the one where the program works.
std::string directoryOfDrive(char letter) { return host::currentDirectory(letter); }

// Tries a write by making a directory and removing it again. One that already exists under the
// probe's name also counts as accepted and is left in place.
[[nodiscard]] bool acceptsDirectory(const std::string& directory) {
    const std::string probe = directory + "\\########";
    const host::Status status = host::makeDirectory(probe);
    if (status == host::Status::Ok) host::removeDirectory(probe);
    return status == host::Status::Ok || status == host::Status::Exists;
}

DriveState stateOfFailure(host::Status status) {
    const bool absent = status == host::Status::NoPath || status == host::Status::NoFile;
    return absent || status == host::Status::Denied ? DriveState::Denied : DriveState::Failure;
}

}  // namespace

DriveInfo driveInfo(std::string_view driveName, WriteTest writeTest) {
    if (!startsWithDrive(driveName)) return {.state = DriveState::NotADriveName};
    const char letter = toUpperCz(driveName[0]);
    const std::string directory = directoryOfDrive(letter);
    // A character outside A to Z, as in "1:", is not looked up but treated like a missing path,
    // which gives Denied with kDriveUnknown.
    const auto volume = letter >= 'A' && letter <= 'Z' ? host::volumeInfo(directory) : host::Status::NoPath;
    if (!volume) return {.state = stateOfFailure(volume.status()), .flags = kDriveUnknown};

    DriveInfo info{.label = fromUtf8(volume->label), .fileSystem = fromUtf8(volume->fileSystem)};
    if (letter < kFirstFixedDrive) info.flags |= kDriveRemovable;
    if (volume->remote) info.flags |= kDriveRemote;
    if (volume->optical) info.flags |= kDriveOptical;
    if (writeTest == WriteTest::Try && !acceptsDirectory(directory)) info.flags |= kDriveNotWritable;
    // Text after the colon is an expected label unless it starts with a backslash: "C:\WORK" is
    // taken as a path and not compared. A mismatch changes just the state; label and flags stay
    // filled in.
    const std::string_view expected = trim(driveName.substr(2));
    if (!expected.empty() && !expected.starts_with('\\') && !equalsNoCase(expected, info.label)) {
        info.state = DriveState::OtherVolume;
    }
    return info;
}

LabelResult setVolumeLabel(std::string_view driveAndLabel) {
    if (!startsWithDrive(driveAndLabel)) return LabelResult::NotADriveName;
    const char letter = toUpperCz(driveAndLabel[0]);
    if (letter >= kFirstFixedDrive) return LabelResult::FixedDrive;
    if (trim(driveAndLabel.substr(2)).empty()) return LabelResult::Empty;
    // A drive is a directory here, and a directory cannot be given a label.
    return host::volumeInfo(directoryOfDrive(letter)) ? LabelResult::Failure : LabelResult::NotReady;
}

std::optional<DiskSpace> diskFreeSpace(int drive) {
    // The upper bound is 26, for Z. Drive 3 gives 'A' + 2, which is C.
    if (drive < 0 || drive > 'Z' - 'A' + 1) return std::nullopt;
    const char letter = drive == 0 ? host::currentDrive() : static_cast<char>('A' + drive - 1);
    const auto volume = host::volumeInfo(directoryOfDrive(letter));
    if (!volume) return std::nullopt;
    return DiskSpace{volume->freeBytes / kBlockSize, volume->totalBytes / kBlockSize};
}

}  // namespace tuvak::inline runtime
