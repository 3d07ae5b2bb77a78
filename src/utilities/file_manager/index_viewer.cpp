#include "utilities/file_manager/index_viewer.h"

#include <fmt/core.h>

#include "interp/argument_scanner.h"
#include "interp/context.h"
#include "interp/line_source.h"
#include "interp/parameter_sources.h"
#include "menus/menu.h"
#include "runtime/coded_text.h"
#include "runtime/files/directory.h"
#include "runtime/files/file_operations.h"
#include "runtime/files/station.h"
#include "runtime/path_parts.h"
#include "runtime/run_state.h"
#include "screen/frames.h"
#include "screen/text_window.h"
#include "screen/window_record.h"
#include "tables/query/index/index_keys.h"
#include "tables/query/index/multi_index_file.h"
#include "utilities/frame.h"

namespace tuvak::inline utilities {
namespace {

constexpr std::string_view kChooseTitle = "Vyber subindex";
constexpr std::string_view kViewTitle = "Prohlizeni indexu";
constexpr std::string_view kParameterFile = "$$#ttt.bak";

/// One index of the file: its number and its key fields.
struct SubIndex {
    int number = 0;
    std::string keys;
};

/// Nothing after the file error that the file gave.
std::optional<std::vector<SubIndex>> subIndexesOf(const std::string& path) {
    const std::unique_ptr<MultiIndexFile> index = MultiIndexFile::open(path, OpenMode::Read);
    if (!index) return std::nullopt;
    std::vector<SubIndex> found;
    for (const IndexTree& tree : index->trees()) {
        SubIndex sub{.number = tree.number()};
        for (const std::string& name :
             IndexKeys::fieldNames(tree.keyDescription().value_or(""), tree.header().keyCount))
            sub.keys += (sub.keys.empty() ? "" : ",") + name;
        found.push_back(std::move(sub));
    }
    return found;
}

/// The lines of the parameter file up to the one that begins with "%", then what the user types.
class HandedOver final : public ParameterSource {
public:
    explicit HandedOver(std::string text) : file_(std::move(text)), typed_(terminalSource()) {}
    std::optional<std::string> readArgumentLine() override {
        std::string line;
        if (!fileEnded_ && file_.readLine(line) && !line.starts_with('%')) return line;
        fileEnded_ = true;
        return typed_.readArgumentLine();
    }

private:
    TextLineSource file_;
    LineParameters typed_;
    bool fileEnded_ = false;
};

}  // namespace

void viewMultiIndex(InterpreterContext& context, const std::string& path) {
    const auto subIndexes = subIndexesOf(path);
    if (!subIndexes) return;
    MenuTexts texts;
    texts.heading = std::string(kChooseTitle);
    for (const SubIndex& sub : *subIndexes) texts.entries.push_back(fmt::format("X{:02} {}", sub.number, sub.keys));
    if (texts.entries.empty()) return;
    MenuRequest request{.style = systemMenuStyle(), .delimiter = kNoMenuDelimiter};
    request.style.ending = MenuStyle::Ending::Close;
    const MenuOutcome chosen = showMenu(request, texts);
    if (context.aborted() || chosen.choice <= 0) return;

    const std::string name = withExtension(path, fmt::format("x{:02}", (*subIndexes)[chosen.choice - 1].number));
    const std::string parameters = name + "\n%\n";
    const std::string parameterFile = stationFileName(kParameterFile);
    if (!writeWholeFile(parameterFile, parameters)) return;
    const TextWindow& base = textWindow(kBaseWindow);
    if (!showTextWindow({.area = base.edges.rect(),
                         .attribute = base.style.text,
                         .flags = window_flag::kAllSides,
                         .frameAttribute = base.style.frame,
                         .title = std::string(kViewTitle),
                         .bottomText = {}})) {
        return;
    }
    HandedOver answers(readWholeFile(parameterFile).value_or(parameters));
    std::ignore = runUtility(context, Utility::Inf, answers, Answers::Typed);
    closeWindow();
    return;
}

}  // namespace tuvak::inline utilities
