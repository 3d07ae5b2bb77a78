#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "runtime/number.h"
#include "tables/query/fields/field_names.h"
#include "tables/query/fields/field_part.h"

namespace tuvak::inline tables {

/// The values that record expressions keep beside the record, from one record to the next. Each thread has its own.
struct WorkRegisters {
    static constexpr int kSlotCount = 100;
    /// Slots that mirror the paged output: the page number, and the lines left on the page (also named "xr").
    static constexpr int kPageSlot = 10;
    static constexpr int kLineSlot = 11;
    /// The record on which a grid started with option "na" stands first.
    static constexpr int kStartRecordSlot = 10;

    /// "qa" to "qz" are registers 1 to 26; "xp:n" and "xs:n" are register n.
    std::map<int, NumericValue> numbers;
    /// "q[n]". A text slot is as long as the furthest part of it that has been compiled.
    std::map<int, std::string> texts;
    /// "q0" to "q99": whole numbers that the system sets and reads too.
    std::array<std::int64_t, kSlotCount> slots{};
    /// Told of every store that an expression makes into a slot.
    std::function<void(int slot)> slotStored;

    /// Forgets numbers and texts; done before each utility.
    void clear() {
        numbers.clear();
        texts.clear();
    }
};

WorkRegisters& workRegisters();

/// Leaves the registers "qa" to "qz" for the program to read (interp/parameter_list.h); done after each utility.
void setParameterListFromRegisters();

struct SlotReference {
    int slot = 0;
    Subrange range;
};

enum class SlotGrowth : std::uint8_t { Grow, Keep };

/// Reads the rest of "q[n]" behind the bracket, and a part of the slot if one follows. Nothing, silently, for a bad
/// form and for a slot that has no length yet.
[[nodiscard]] std::optional<SlotReference> parseSlotReference(ArgumentScanner& arguments, SlotGrowth growth);

/// A register or slot as a computed item, for whatever takes descriptors (keys, print formats). `name` has been read
/// and is no field; what belongs to it ("[n]", ":n") is read here. Nothing, silently, when it names none.
[[nodiscard]] std::optional<ItemDescriptor> readRegisterItem(ArgumentScanner& arguments, const FieldName& name);

}  // namespace tuvak::inline tables
