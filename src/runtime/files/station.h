#pragma once

#include <string>
#include <string_view>

/// Each running instance is a station with a number, which keeps its work files apart from the others'.
namespace tuvak::inline runtime {

struct PathSettings;

/// Where the station keeps its files: in the start directory that the start-up settled on, or in the user's own
/// folders. Until it is placed, the current directory serves.
void placeStation(const PathSettings& paths);

/// Claims the configured station number, or the next free one below it, by holding a work file open for the rest of
/// the run: in the start directory when one was named, else in the user's private temporary folder. False when no such
/// file can be made (see `lastFileName()`); the run then goes on without one.
[[nodiscard]] bool claimStation();

/// Closes and removes the work file.
void releaseStation();

/// The name in the work directory, with `stationNumber()` over its fourth to sixth character ("his000.his").
std::string stationFileName(std::string_view name);

/// A history of the station, kept from one run to the next: in the start directory when one was named, else in the
/// user's state folder. The first with `stationNumber()`, the second with the number that was claimed.
std::string historyFileName(std::string_view name);
std::string claimedHistoryFileName(std::string_view name);

/// After a history in the user's state folder was written: nobody else may read it.
void closeHistoryToOthers(std::string_view name);

/// From now on opens and closes the file once a second, which keeps an idle network connection alive.
void startFileKeepAlive(std::string_view name);

}  // namespace tuvak::inline runtime
