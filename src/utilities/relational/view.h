#pragma once

#include "utilities/relation_dialogue.h"

// A view (".rvs") is a text file: the specification of a relation, then a list of its fields. Behind a list that ends
// with "!" follow two item programs. Through a view a record is one line of text, its values parted by ";".

namespace tuvak::inline utilities {

inline constexpr Question kDataFileQuestion{"Soubor? ", "<specifikace relace>"};
inline constexpr char kValueSeparator = ';';

struct View {
    std::unique_ptr<Layout> relation;
    /// Arrays are taken apart into their elements.
    std::vector<ItemDescriptor> fields;
    /// The list ended with "!": a record starts as the one before it ended.
    bool keepsRecord = false;
    ItemProgram beforeLine;
    ItemProgram afterLine;
};

/// The fields that take values: no computed ones, no pictures or files, no counter and no deletion mark.
std::vector<ItemDescriptor> enterableFields(const RelationDefinition& definition);

/// Reads a view from its file; without a file, or without a list in it, it has all enterable fields. A `relation` takes
/// the place of the one that the file names. Error 122 for a view without fields.
[[nodiscard]] std::optional<View> readView(FileBlock* file, std::unique_ptr<Layout> relation = nullptr);

/// The view of that name, or when there is no such file the whole relation of that name. `relationText` names the
/// relation to be used with it, unless it is empty.
[[nodiscard]] std::optional<View> findView(std::string_view name, std::string_view relationText = {});

enum class ValueWidths : std::uint8_t { Minimal, Displayed };

/// A record as a line. That of a grouped relation holds the names of its groups and `item=value` for its items.
std::string formatViewLine(const View& view, RecordView record, ValueWidths widths);

/// Fills the view's fields from such a line. Answers 0, or the place (from 1) of the first value that was refused; an
/// unknown name in a grouped line is error 69.
int readFieldValues(const View& view, std::string_view line, char separator, Record& record);

/// The values of a line without the blanks around them. A quoted one keeps its quotes and may hold the separator.
std::vector<std::string> splitValues(std::string_view line, char separator);

}  // namespace tuvak::inline utilities
