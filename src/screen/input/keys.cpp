/*
 * Translates between key codes and the three-character names used in key files, and works out the
 * codes of keys pressed with Alt. The names come from two places: a fixed table built once, and
 * the user keys, whose names are fixed but whose codes the program sets per screen process. Both
 * directions search the fixed table first, so a user key can't take over a fixed name, nor the
 * name of a code that the table already has.
 */
#include "screen/keys.h"

#include <string>
#include <vector>

#include "runtime/coded_text.h"
#include "runtime/letters.h"
#include "screen/input/key_files.h"
#include "screen/process_state.h"

namespace tuvak::inline screen {
namespace {

constexpr std::size_t kNameLength = 3;
constexpr int kFunctionKeyCount = 12;

struct NamedKey {
    std::string name;
    KeyCode code;
};

/// Where two names have one code, the first is the one that key files get.
std::vector<NamedKey> buildKeyNames() {
    // clang-format off
    std::vector<NamedKey> names = {
        {"FF ", 12},  {"ESC", 27},  {"BS ", 8},   {"TAB", 9},   {"TB ", 271}, {"CR ", 13},  {"MEZ", 32},
        {"NA ", 328}, {"DO ", 336}, {"VL ", 331}, {"VP ", 333}, {"SN ", 329},
        {"SD ", 337}, {"ZA ", 327}, {"KO ", 335}, {"IN ", 338}, {"DE ", 339},
        {"CNA", 397}, {"CDO", 401}, {"CVL", 371}, {"CVP", 372}, {"CSN", 388},
        {"CSD", 374}, {"CZA", 375}, {"CKO", 373}, {"CIN", 402}, {"CDE", 403}, {"CBS", 127}, {"CTB", 404},
        {"ANA", 408}, {"ADO", 416}, {"AVL", 411}, {"AVP", 413}, {"ASN", 409},
        {"ASD", 417}, {"AZA", 407}, {"AKO", 415}, {"AIN", 418}, {"ADE", 419}, {"ABS", 270}, {"ATB", 421}, {"ACR", 284},
        {"PDO", key::kRightPress},        {"BYE", key::kQuit},               {"PRD", key::kPrinterSetup},
        {"TZK", key::kPrinterTest},       {"TPR", key::kPrinterParameters},  {"RDP", key::kAbout},
        {"VSY", key::kSystemVersion},     {"TPS", key::kPrintScreenText},    {"GPS", key::kPrintScreenGraphic},
        {"SPS", key::kSaveScreen},        {"PAU", playback::kSetPause},      {"CEK", playback::kWait},
        {"TXT", playback::kShowText},
    };
    // clang-format on
    for (int n = 1; n <= kFunctionKeyCount; ++n) {
        // One character has to number the key, so the tenth is '0', the eleventh 'A' and the
        // twelfth 'B': SF0, SFA, SFB.
        const char digit = "1234567890AB"[n - 1];
        // The blank fills up "F1 "; for "F10 " the cut takes it off again.
        names.push_back({("F" + std::to_string(n) + " ").substr(0, kNameLength), key::function(n)});
        names.push_back({{'S', 'F', digit}, key::shiftFunction(n)});
        names.push_back({{'C', 'F', digit}, key::controlFunction(n)});
        names.push_back({{'A', 'F', digit}, key::altFunction(n)});
    }
    for (char digit = '0'; digit <= '9'; ++digit) names.push_back({{'A', 'A', digit}, key::alt(digit)});
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        names.push_back({{'A', 'A', letter}, key::alt(letter)});
        // Added after the fixed names, so a control letter that shares a code with one of those is
        // recorded under the fixed name.
        names.push_back({{'C', 'C', letter}, key::control(letter)});
    }
    return names;
}

const std::vector<NamedKey>& keyNames() {
    // Built at the first call and never changed, so the views that keyNameOf returns into it stay
    // valid.
    static const std::vector<NamedKey> names = buildKeyNames();
    return names;
}

std::string_view userKeyName(std::size_t index) {
    constexpr std::string_view kNames =
        "V01V02V03V04V05V06V07V08V09V10V11V12V13V14V15V16V17V18V19V20V21V22V23V24V25V26V27V28V29V30TIM";
    // Valid for indexes 0 to 30: 0 is "V01" and 30 is "TIM".
    return kNames.substr(index * kNameLength, kNameLength);
}

}  // namespace

KeyCode key::alt(char character) {
    struct Row {
        std::string_view keys;
        KeyCode first;
    };
    // The codes run on along each row of the keyboard: 'q' is 272, 'w' 273, and '0', the tenth key
    // of its row, 385. A character in no row gives kNone.
    constexpr Row kRows[] = {
        {"1234567890-=", 376}, {"qwertyuiop[]", 272}, {"asdfghjkl;'`", 286}, {"\\zxcvbnm,./", 299}};
    if (character >= 'A' && character <= 'Z') character += 'a' - 'A';
    for (const Row& row : kRows) {
        if (const auto at = row.keys.find(character); at != std::string_view::npos)
            return row.first + static_cast<int>(at);
    }
    return kNone;
}

/// The codes that the program gave its own keys.
struct UserKeys {
    std::array<KeyCode, kUserKeyCount> codes{};
};

std::array<KeyCode, kUserKeyCount>& userKeys() { return screenProcess().userKeys.get().codes; }

std::optional<KeyCode> keyCodeOfName(std::string_view name) {
    name = trimRight(name);
    if (name.empty() || name.size() > kNameLength) return std::nullopt;
    // Brings the name into the form of the table: "f1" becomes "F1 ".
    std::string wanted = toUpperCz(name);
    wanted.resize(kNameLength, ' ');
    for (const NamedKey& known : keyNames()) {
        if (known.name == wanted) return known.code;
    }
    for (std::size_t i = 0; i < userKeys().size(); ++i) {
        // A user key without a code still counts as known and returns 0, not nullopt.
        if (userKeyName(i) == wanted) return userKeys()[i];
    }
    return std::nullopt;
}

std::string_view keyNameOf(KeyCode code) {
    for (const NamedKey& known : keyNames()) {
        if (known.code == code) return known.name;
    }
    // Unset user keys hold 0; without the test for kNone, the first of them would lend its name to
    // "no key".
    for (std::size_t i = 0; code != key::kNone && i < userKeys().size(); ++i) {
        if (userKeys()[i] == code) return userKeyName(i);
    }
    return {};
}

}  // namespace tuvak::inline screen
