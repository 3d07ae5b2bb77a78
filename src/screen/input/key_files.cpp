/*
 * Plays key files as input and records typed keys into them; the player and the recorder sit side
 * by side in one object kept per screen process. A file to be played is read into memory whole
 * when it is opened, and each call then hands out one key, obeying any commands met on the way and
 * sleeping before it returns. Recording writes each key to the file at once, in the form that the
 * player reads: a plain byte for an unnamed character, or a line break, a mark and a three-letter
 * name.
 */
#include "screen/input/key_files.h"

#include <algorithm>
#include <string>

#include "runtime/files/file_block.h"
#include "runtime/run_state.h"
#include "screen/cell_output.h"
#include "screen/input.h"
#include "screen/process_state.h"

namespace tuvak::inline screen {
namespace {

using std::chrono::milliseconds;

constexpr char kNameMark = '\x01';
constexpr char kEndOfFile = '\x1A';
constexpr std::size_t kNameLength = 3;
constexpr std::string_view kLineBreak = "\r\n";
/// The recorder starts every name on a line of its own; that line break is no Enter.
constexpr std::string_view kBreakBeforeName = "\r\n\x01";
constexpr std::size_t kLongestMessage = 60;
constexpr int kLongestPause = 1'000'000;
constexpr int kMillisecondsPerWaitUnit = 10;

class KeyPlayer {
public:
    explicit KeyPlayer(std::string bytes) : bytes_(std::move(bytes)) {}

    // A command is obeyed and the loop goes on, so the caller sees only real keys. A name that is
    // unknown, or whose user key has no code yet, gives kNone and is passed over.
    std::optional<KeyCode> next() {
        while (!rest().empty() && rest().front() != kEndOfFile) {
            if (rest().starts_with(kBreakBeforeName)) take(kLineBreak.size());
            const char byte = take(1).front();
            // Enter arrives as the '\r' of a line break, so its '\n' must not become a second key.
            if (byte == '\n' || byte == '\0') continue;
            if (byte != kNameMark) return static_cast<unsigned char>(byte);
            const KeyCode code = keyCodeOfName(take(kNameLength)).value_or(key::kNone);
            // The line break after a name belongs to the format. Its '\r' goes here, its '\n' at
            // the next turn of the loop or in takeNumber.
            skip('\r');
            if (!obey(code) && code != key::kNone) return code;
        }
        return std::nullopt;
    }

    /// The time to let pass before the key just read.
    milliseconds takeDelay() { return pause_ + std::exchange(extraDelay_, {}); }

private:
    std::string_view rest() const { return std::string_view(bytes_).substr(position_); }

    // The substr cuts the count to what is left, so npos means "the rest" and position_ never
    // passes the end. The view points into bytes_.
    std::string_view take(std::size_t count) {
        const std::string_view taken = rest().substr(0, count);
        position_ += taken.size();
        return taken;
    }

    void skip(char byte) {
        if (rest().starts_with(byte)) take(1);
    }

    int takeNumber() {
        skip('\n');
        int value = 0;
        // Characters other than digits are ignored. The cap at each step keeps the product within
        // int, here and when kWait multiplies it: 50 gives 500 ms.
        for (const char c : take(rest().find_first_of("\r\n"))) {
            if (c >= '0' && c <= '9') value = std::min(value * 10 + (c - '0'), kLongestPause);
        }
        skip('\r');
        return value;
    }

    bool obey(KeyCode code) {
        if (code == playback::kSetPause) {
            pause_ = milliseconds(takeNumber());
        } else if (code == playback::kWait) {
            // Waits in a row add up until takeDelay clears them; the pause set above stays for
            // every later key.
            extraDelay_ += milliseconds(takeNumber() * kMillisecondsPerWaitUnit);
        } else if (code == playback::kShowText) {
            skip('\n');
            showMessageLine(take(std::min(rest().find_first_of(" \r\n"), kLongestMessage)));
            skip(rest().starts_with(' ') ? ' ' : '\r');
        } else {
            return false;
        }
        return true;
    }

    std::string bytes_;
    std::size_t position_ = 0;
    milliseconds pause_{};
    milliseconds extraDelay_{};
};

struct KeyRecorder {
    FileBlock file;
    bool afterName = false;
};

}  // namespace

struct KeyFiles {
    std::optional<KeyPlayer> player;
    std::optional<KeyRecorder> recorder;
};

namespace {

KeyFiles& keyFiles() { return screenProcess().keyFiles.get(); }

}  // namespace

bool openKeyInputFile(std::string_view name) {
    // The old file is closed first, so when opening fails nothing is played.
    closeKeyInputFile();
    FileBlock file;
    if (!files::openText(file, name)) return false;
    auto bytes = files::readBytes(file, file.textStart(), file.end() - file.textStart());
    if (bytes) keyFiles().player.emplace(std::move(*bytes));
    return bytes.has_value();
}

void closeKeyInputFile() { keyFiles().player.reset(); }

std::optional<KeyCode> nextPlayedKey() {
    if (!keyFiles().player) return std::nullopt;
    const auto code = keyFiles().player->next();
    if (!code) {
        closeKeyInputFile();
        return std::nullopt;
    }
    // The delay is fetched before the sleep and the key is already in a local, so the player is
    // not touched afterwards.
    sleepAttentively(keyFiles().player->takeDelay());
    return code;
}

bool startKeyRecording(std::string_view name, KeyRecording mode) {
    stopKeyRecording();
    FileBlock file;
    if (!(mode == KeyRecording::Append ? files::openForAppend(file, name) : files::create(file, name))) return false;
    keyFiles().recorder.emplace(std::move(file));
    return true;
}

void stopKeyRecording() {
    // Closed by hand, so that the result of closing reaches the run state.
    if (keyFiles().recorder) leaveToRunState(closeDataFile(keyFiles().recorder->file));
    keyFiles().recorder.reset();
}

bool isRecordingKeys() { return keyFiles().recorder.has_value(); }

void recordKey(KeyCode code) {
    const std::string_view name = keyNameOf(code);
    // An extended code without a name does not fit in a byte and is left out.
    if (!keyFiles().recorder || (name.empty() && code >= key::kExtended)) return;
    std::string bytes;
    if (!name.empty()) {
        bytes.append(kBreakBeforeName).append(name);
    } else {
        // The line break ends the name before it: F1 and then 'a' are written as "\r\n\x01F1 " and
        // "\r\na", and play back as just these two keys.
        bytes.append(keyFiles().recorder->afterName ? kLineBreak : "").push_back(static_cast<char>(code));
    }
    keyFiles().recorder->afterName = !name.empty();
    leaveToRunState(files::write(keyFiles().recorder->file, bytes));
}

}  // namespace tuvak::inline screen
