#pragma once

#include <optional>

#include "runtime/files/file_block.h"

/// The numbered files of a program, which the text-file and the binary-file statements share.
namespace tuvak::inline interp {
struct InterpreterContext;
}

namespace tuvak::inline commands {

inline constexpr int kFileSlotCount = 25;

struct FileSlot {
    FileBlock file;
    bool textOutput = false;  ///< Opened by .open or .opena.
    int readsAtEnd = 0;       ///< How often .read has met the end.
};

FileSlot& fileSlot(int number);

/// Reads the number of a file: "#" and an expression, "##" for the first free slot (whose number goes to $filerr), or
/// nothing for slot 0. One blank or comma behind it is taken. Nothing after an error.
[[nodiscard]] std::optional<int> readSlotNumber(InterpreterContext& context);

/// Closes the file, if one is open, and frees the slot. False when written data were lost, which has been reported.
[[nodiscard]] bool closeFileSlot(FileSlot& slot);

void closeAllFileSlots();

}  // namespace tuvak::inline commands
