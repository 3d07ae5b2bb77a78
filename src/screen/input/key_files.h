#pragma once

#include <optional>

#include "screen/keys.h"

namespace tuvak::inline screen {

/// Names in a key file that are commands to the player.
namespace playback {
constexpr KeyCode kSetPause = 600;
constexpr KeyCode kWait = 601;
constexpr KeyCode kShowText = 603;
}  // namespace playback

/// The next key of the file being played; nothing when there is none, or it has just ended.
[[nodiscard]] std::optional<KeyCode> nextPlayedKey();

[[nodiscard]] bool isRecordingKeys();
void recordKey(KeyCode code);

}  // namespace tuvak::inline screen
