/*
 * Writes variables into the bytes of a variable file and reads them back. The file is a four-byte
 * length, then for each variable a length byte, the name, a kind byte and the value, and a zero
 * byte at the end. The writer emits flags, texts and numbers only, while the reader also knows the
 * sizes of other kinds, so that it can step over them. valueStoredSize has to match what
 * encodeVariables writes, since nothing else tells the reader where the next variable starts.
 */
#include "interp/variable_file.h"

#include <algorithm>

#include "interp/system_variables.h"
#include "runtime/length_prefix.h"
#include "runtime/number_storage.h"

namespace tuvak::inline interp {
namespace {

constexpr std::size_t kLengthSize = 4;
constexpr std::size_t kLongestName = 255;
constexpr std::size_t kMemoryFileSize = 272;
constexpr std::size_t kArrayHeadSize = 96;
constexpr std::size_t kColourTemplateSize = 8;

std::size_t numberSize() { return static_cast<std::size_t>(numberFormat().valueBytes()); }

/// A little-endian number; more than any file holds if the bytes end before it does.
std::size_t sizeAt(std::string_view bytes, std::size_t offset, std::size_t width) {
    // Half of the largest value lets callers add a head or a few bytes without wrapping to a small
    // size. The sum still exceeds what is left, so decodeVariables refuses the file.
    if (offset + width > bytes.size()) return std::string_view::npos / 2;
    // The loop starts at the last byte, which is the most significant: the bytes 10 01 in
    // hexadecimal give 0110, or 272.
    std::size_t value = 0;
    while (width-- > 0) value = value << 8 | static_cast<unsigned char>(bytes[offset + width]);
    return value;
}

[[nodiscard]] bool isSystemName(std::string_view name) {
    static const auto definitions = systemVariableDefinitions();
    return std::ranges::any_of(definitions, [&](const auto& definition) { return definition.name == name; });
}

/// A short text is followed by its room and the spare bytes of that room, unless it is the system's.
std::size_t textSize(std::string_view name, std::string_view value) {
    const auto prefix = lenPrefixRead(value);
    if (!prefix) return 0;
    if (name == "$cxx") return kColourTemplateSize;
    if (prefix->size > 1 || isSystemName(name)) return prefix->size + prefix->length;
    // The room byte stands right behind the text. In all there are the prefix byte, the room and
    // the room byte: "abc" with room 5 takes 1 + 3 + 1 + 2 = 7 bytes, which is room + 2. A room
    // smaller than its text makes no sense and gives 0.
    const std::size_t room = sizeAt(value, 1 + prefix->length, 1);
    return room < prefix->length ? 0 : room + 2;
}

/// How many bytes the value at the start of `value` takes; 0 if it makes no sense.
std::size_t valueStoredSize(VariableKind kind, std::string_view name, std::string_view value) {
    switch (kind) {
        case VariableKind::Flag: return 1;
        case VariableKind::Text: return textSize(name, value);
        case VariableKind::Number: return numberSize();
        case VariableKind::Table: return sizeAt(value, 4, 4);
        case VariableKind::Record: return sizeAt(value, 0, 2);
        case VariableKind::Reference: return sizeAt(value, 0, 1) + 2;
        case VariableKind::MemoryFile: return kMemoryFileSize;
        case VariableKind::FlagArray: return kArrayHeadSize + 1;
        case VariableKind::TextArray: return kArrayHeadSize + sizeAt(value, 8, 4);
        case VariableKind::NumberArray: return kArrayHeadSize + numberSize();
    }
    return 0;
}

// Nothing is answered for an unset flag and for the kinds that are merely skipped, which is not an
// error. The caller has checked that at least one byte is there.
std::optional<Value> decodeValue(VariableKind kind, std::string_view bytes) {
    if (kind == VariableKind::Number) return number::fromImage(bytes);
    if (kind == VariableKind::Text) return std::string(lenPrefixText(bytes).value_or(""));
    if (kind == VariableKind::Flag && bytes[0] != static_cast<char>(Flag::Unset))
        return bytes[0] == static_cast<char>(Flag::Yes);
    return std::nullopt;
}

}  // namespace

std::string encodeVariables(const std::vector<Variable*>& variables) {
    // Room for the length, which is known only at the end.
    std::string bytes(kLengthSize, '\0');
    for (const Variable* variable : variables) {
        // The comparison relies on flags, texts and numbers coming first in VariableKind. A longer
        // name would not fit its length byte. Such variables are left out silently.
        if (variable->kind > VariableKind::Number || variable->name().size() > kLongestName) continue;
        bytes += static_cast<char>(variable->name().size());
        bytes += variable->name();
        // The value of the enumerator itself goes into the file, so renumbering VariableKind would
        // make existing files unreadable.
        bytes += static_cast<char>(variable->kind);
        if (variable->kind == VariableKind::Flag) bytes += static_cast<char>(variable->flag);
        if (variable->kind == VariableKind::Number) bytes += number::toImage(variable->number);
        if (variable->kind == VariableKind::Text) {
            appendLenPrefixed(bytes, variable->text);
            // A short text needs its room byte, which textSize looks for. The room equals the
            // length, so no spare bytes follow.
            if (variable->text.size() <= kMaxShortPrefixedLength) bytes += static_cast<char>(variable->text.size());
        }
    }
    bytes += '\0';
    // The length counts everything behind itself, the closing zero included: one flag named "a"
    // gives 1 + 1 + 1 + 1 + 1 = 5.
    storeIntBytesChecked(static_cast<std::int64_t>(bytes.size() - kLengthSize), std::span(bytes).first(kLengthSize));
    return bytes;
}

std::optional<StoredVariables> decodeVariables(std::string_view bytes) {
    if (bytes.size() < kLengthSize || sizeAt(bytes, 0, kLengthSize) > bytes.size() - kLengthSize) return std::nullopt;
    // Bytes beyond the stated length are ignored.
    bytes = bytes.substr(kLengthSize, sizeAt(bytes, 0, kLengthSize));
    StoredVariables variables;
    // A zero where a name length should be ends the list; running out of bytes exactly between two
    // variables ends it as well.
    while (!bytes.empty() && bytes.front() != '\0') {
        const std::size_t nameLength = sizeAt(bytes, 0, 1);
        if (bytes.size() < nameLength + 2) return std::nullopt;
        const std::string_view name = bytes.substr(1, nameLength);
        const auto kind = static_cast<VariableKind>(bytes[nameLength + 1]);
        bytes.remove_prefix(nameLength + 2);
        const std::size_t size = valueStoredSize(kind, name, bytes);
        // One bad size makes all that follows unreadable, so the variables decoded so far are
        // dropped too.
        if (size == 0 || size > bytes.size()) return std::nullopt;
        auto value = decodeValue(kind, bytes.substr(0, size));
        // A system variable is skipped only after its size has been checked, and its bytes are
        // stepped over like any other's.
        if (value && !isSystemName(name)) variables.emplace_back(name, std::move(*value));
        bytes.remove_prefix(size);
    }
    return variables;
}

}  // namespace tuvak::inline interp
