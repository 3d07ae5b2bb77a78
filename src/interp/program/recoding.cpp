#include "interp/program/recoding.h"

#include <unordered_map>

#include "interp/context.h"
#include "interp/program/flow_state.h"
#include "runtime/code_page.h"

namespace tuvak::inline interp {
namespace {

/// Makes one new text for each old one, however many places refer to it.
class Recoder {
public:
    void recode(std::shared_ptr<ProgramText>& text) {
        if (!text || !text->unicodeSource) return;
        std::shared_ptr<ProgramText>& recoded = recoded_[text.get()];
        if (!recoded) {
            recoded = std::make_shared<ProgramText>(text->name(), splitIntoLines(fromUtf8(*text->unicodeSource)));
            recoded->unicodeSource = text->unicodeSource;
            recoded->predecessor = text;
        }
        if (recoded->size() == text->size()) text = recoded;
    }

    /// The head of a loop is a copy of its line, kept in the page that the line had.
    void recode(Loop& loop, CodePage before) {
        const ProgramText* old = loop.body.text.get();
        recode(loop.body);
        if (loop.body.text.get() == old) return;
        const auto inNewPage = [before](std::string_view text) { return fromUtf8(textToUtf8(text, before)); };
        loop.conditionStart = inNewPage(std::string_view(loop.head).substr(0, loop.conditionStart)).size();
        loop.head = inNewPage(loop.head);
        // The parsed forms belong to the line in the old page.
        loop.forms = nullptr;
    }

    void recode(ProgramCursor& cursor) {
        recode(cursor.text);
        if (!cursor.outer) return;
        auto outer = std::make_shared<ProgramCursor>(*cursor.outer);
        recode(*outer);
        cursor.outer = std::move(outer);
    }

private:
    std::unordered_map<const ProgramText*, std::shared_ptr<ProgramText>> recoded_;
};

}  // namespace

void recodeRunningPrograms(InterpreterContext& context, CodePage before) {
    if (!context.flow) return;
    FlowState& flow = *context.flow;
    Recoder recoder;
    recoder.recode(flow.cursor);
    for (CallFrame& frame : flow.frames) recoder.recode(frame.cursor);
    for (Loop& loop : flow.loops) recoder.recode(loop, before);
    for (Library& library : flow.libraries) recoder.recode(library.text);
    for (auto& [name, macro] : flow.macros) recoder.recode(macro.body);
}

}  // namespace tuvak::inline interp
