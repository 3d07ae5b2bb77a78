#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/format/definition.h"
#include "utilities/exchange/value_recognition.h"

// The structure of an XML document as a grouped structure description: one line for each distinct path of elements
// and attributes, with the type that its values have shown.

namespace tuvak::inline utilities {

struct XmlDerivation {
    bool documentOrder = false;  ///< "po": members in the order they first came, else by name
    bool allText = false;        ///< "re": every value is a text
};

struct DerivedStructure {
    /// A grouped description, ended by "$": its lines one after another in one text, since there is a line for each
    /// name, and where each ends (a line may hold any byte).
    std::string text;
    std::vector<std::size_t> lineEnds;

    /// Views of the lines, valid while the text is.
    std::vector<std::string_view> lines() const;
    /// For each entry of the compiled definition (the root first), how its dates are written.
    std::vector<ForeignDate::Order> dateOrders;
};

/// Nothing after a mismatch, which has been reported.
[[nodiscard]] std::optional<DerivedStructure> deriveXmlStructure(std::string_view document, std::string_view name,
                                                                 const XmlDerivation& derivation);

/// The description of a grouped definition, or of the part of it below `top` (its index in `entries`), whose members
/// then stand at the top and whose attributes become plain items.
std::vector<std::string> groupedDescriptionLines(const RelationDefinition& definition, std::size_t top = 0);

/// Compiles such lines into a complete definition. Nothing after an error, which has been raised.
[[nodiscard]] std::optional<RelationDefinition> compileGroupedLines(const std::vector<std::string>& lines);
/// The same over views of the lines.
[[nodiscard]] std::optional<RelationDefinition> compileGroupedLines(std::span<const std::string_view> lines);

/// A whole document read against a grouped definition as one record. Nothing after an error, which has been reported:
/// file error 44 when the file does not open.
[[nodiscard]] std::optional<Record> readXmlRecord(const std::string& fileName, const RelationDefinition& definition);

/// Reports the place of a mismatch: the bytes around it on the screen, and the error on the file.
void reportXmlMismatch(std::string_view fileName, std::string_view context);

}  // namespace tuvak::inline utilities
