#pragma once

// The compiler of print formats: ".pr(name;amount r;)". forEachField prints what it makes.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "screen/channels.h"
#include "tables/query/fields/field_names.h"
#include "tables/values/field_walker.h"

namespace tuvak::inline print {

/// What the formats of one utility share.
struct FormatContext {
    /// The values that "xp" takes one after another and "xs" by number; behind them come the registers.
    std::vector<ItemDescriptor> sums;
    /// What "xc" prints; without one, zero.
    std::optional<ItemDescriptor> counter;
    /// May put something else in the place of a field that a format names.
    std::function<ItemDescriptor(const ItemDescriptor&)> substitute;

    /// Places an item in a template line.
    char fieldMark = '\xDD';
    /// Each item is shown on this channel as it was understood; 0: on none.
    Channel echoChannel = channel::kNone;

    /// The tags of "xt+n" and "xt-n", from 1.
    std::vector<std::string> tags;
    std::vector<std::string> openTags;
    /// The separator last given to each sum or register.
    std::map<int, std::uint16_t> separators;
};

/// Whether ".pr(", ".print(", ".gpr(" or ".gpl(" stands at the read position.
[[nodiscard]] bool atPrintFormat(ArgumentScanner& arguments);

/// Compiles one format, with or without such a word, up to its ")" or "$"; it may take several lines. Nothing after an
/// error.
[[nodiscard]] std::optional<PrintFormat> printFormatCommands(ArgumentScanner& arguments, const FieldScope& scope,
                                                             FormatContext& context);

/// What a format letter adds to a width: z n t u k d o c h. 0 for any other.
int formatLetterCode(char letter);

/// A numeric register as an item that prints with this width code.
ItemDescriptor registerItem(int number, int decimals, std::int16_t widthCode);

}  // namespace tuvak::inline print
