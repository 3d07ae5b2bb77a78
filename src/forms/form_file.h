#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "forms/form_state.h"

// The form parameter file, which keeps a compiled form for later runs. Its framing: at byte 4t the offset of the chunk
// of table t, at 4n the offset of the header block, at 124 the number n of tables, the chunks from byte 126 on, and the
// 2,856-byte header block behind them. A chunk begins with the table's 2,048-byte options-and-state block (option i in
// the 16-bit word i) and the table's page list of 50 words (word 0 the entries before the first field, then for each
// page the entries before it and its first field from 1, closed by the count of entries and the count of fields + 1,
// the rest 0), and holds the lines of the table's definition from its table line on; the header block holds a
// signature and the version of the layout, so that a file of another build counts as missing.

namespace tuvak::inline forms {

/// One table of a kept form.
struct FormChunk {
    std::vector<int> options;  ///< option i at place i - 1
    std::vector<std::string> lines;
    /// The pages of the table's screen, and the count of its print entries and its fields, which close the list.
    std::vector<FormPage> pages{FormPage{}};
    std::size_t leadingItems = 0;  ///< the entries before the first field
    std::size_t items = 0;
    std::size_t fields = 0;
};

enum class FormFileState {
    Missing,  ///< absent, empty or made by another build: compile the form and keep it
    Loaded,
    Damaged,  ///< the framing or the chunks do not hold: run-time error 206 was raised; the file stays as it is
};

[[nodiscard]] FormFileState loadFormFile(std::string_view name, std::vector<FormChunk>& chunks);

/// Writes the file under a work name and puts it in place when it is whole. Reports a failure.
[[nodiscard]] bool saveFormFile(std::string_view name, const std::vector<FormChunk>& chunks);

/// The most tables that the offsets before byte 124 can place.
inline constexpr std::size_t kMostFormFileTables = 30;

}  // namespace tuvak::inline forms
