#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "interp/program/program_text.h"
#include "runtime/files/file_block.h"

namespace tuvak::inline interp {

enum class ExtensionOrder { SourceFirst, CompiledFirst };

/// Opens a program along the search path, trying ".cmd", ".prj", ".prg" and ".cmp". Reports nothing.
[[nodiscard]] bool openProgramFile(FileBlock& block, std::string_view name,
                                   ExtensionOrder order = ExtensionOrder::SourceFirst);

/// The whole text of an open source file in the internal code page; nothing after an error.
[[nodiscard]] std::optional<std::string> readSourceText(FileBlock& block);

std::vector<std::string> splitIntoLines(std::string text);

/// The programs that have been read. A file whose bytes have not changed keeps its parsed lines from call to call.
class ProgramFiles {
public:
    /// Finds and reads a program, following a first line "---name" or "+++". Null after an error.
    std::shared_ptr<ProgramText> load(std::string_view name, ExtensionOrder order);

    /// Reads an open file, source or compiled, as it is. Null after an error.
    std::shared_ptr<ProgramText> read(FileBlock& block);

    void clear() { known_.clear(); }

private:
    struct Known {
        std::string content;
        std::shared_ptr<ProgramText> text;
    };

    std::shared_ptr<ProgramText> textOf(const std::string& name, std::string content, bool compiled);
    std::shared_ptr<ProgramText> assemble(FileBlock& block);

    std::unordered_map<std::string, Known> known_;
};

}  // namespace tuvak::inline interp
