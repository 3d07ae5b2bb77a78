#include "interp/program/braces.h"

#include "interp/program/line_syntax.h"
#include "interp/program/program_reader.h"
#include "interp/program/program_text.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"

namespace tuvak::inline interp {
namespace {

constexpr std::string_view kElseWord = ".else";

struct BracedBlock {
    int firstLineNumber = 0;
    std::vector<std::string> lines;
};

/// Takes a conditional statement apart, reading on in the program as far as it reaches.
class BraceReader {
public:
    explicit BraceReader(InterpreterContext& context) : context_(context), rest_(context.line.rest()) {}

    const std::string& rest() const { return rest_; }

    /// Takes `word` when it comes next, on this line or at the start of the following one.
    bool accept(std::string_view word) {
        rest_ = std::string(withoutLeadingBlanks(rest_));
        ProgramCursor& cursor = context_.flow->cursor;
        if (rest_.empty() && cursor.text) {
            const ProgramCursor here = cursor;
            const bool follows = readLine() && startsWithNoCase(withoutLeadingBlanks(rest_), word);
            rest_ = follows ? std::string(withoutLeadingBlanks(rest_)) : "";
            if (!follows) cursor = here;
        }
        if (!startsWithNoCase(rest_, word)) return false;
        rest_.erase(0, word.size());
        return true;
    }

    /// Takes ".else {". A bare ".else" on a later line is left to the ".begin" block that it belongs to.
    bool acceptBracedElse() {
        const ProgramCursor cursor = context_.flow->cursor;
        const std::string rest = rest_;
        if (accept(kElseWord) && accept("{")) return true;
        context_.flow->cursor = cursor;
        rest_ = rest;
        return false;
    }

    /// The text up to the brace that closes the one just taken; nothing after an error.
    std::optional<BracedBlock> readBlock() {
        BracedBlock block{.firstLineNumber = context_.flow->cursor.named().lineNumber()};
        int depth = 1;
        do {
            const std::size_t closing = findClosingBrace(depth);
            block.lines.push_back(rest_.substr(0, closing));
            if (closing == std::string::npos) continue;
            rest_.erase(0, closing + 1);
            return block;
        } while (readLine());
        raiseRuntimeError(Error::UnclosedBrace);
        return std::nullopt;
    }

private:
    bool readLine() {
        const ProgramLine* line = readProgramLine(context_, ReadPurpose::Define);
        if (line) rest_ = bracedLine(line->text);
        return line != nullptr;
    }

    std::size_t findClosingBrace(int& depth) const {
        int quote = 0;
        for (std::size_t at = 0; at < rest_.size(); ++at) {
            const int c = static_cast<unsigned char>(rest_[at]);
            if (quote ? c == quote : isQuote(c)) quote = quote ? 0 : c;
            if (quote) continue;
            if (c == '{') ++depth;
            if (c == '}' && --depth == 0) return at;
        }
        return std::string::npos;
    }

    InterpreterContext& context_;
    std::string rest_;
};

/// The brace that closes the one at `open`, outside quotes.
std::optional<std::size_t> closingBrace(std::string_view text, std::size_t open) {
    int depth = 0;
    int quote = 0;
    for (std::size_t at = open; at < text.size(); ++at) {
        const int c = static_cast<unsigned char>(text[at]);
        if (quote ? c == quote : isQuote(c)) quote = quote ? 0 : c;
        if (quote) continue;
        if (c == '{') ++depth;
        if (c == '}' && --depth == 0) return at;
    }
    return std::nullopt;
}

/// The braces on one line at `open`, in a text kept with the line that the program holds; found once for each.
std::optional<OneLineBraces> keptOneLineBraces(InterpreterContext& context, std::size_t open) {
    ProgramLine* source = context.flow->loadedLine;
    std::optional<FoundBraces>* found = source ? source->foundBracesOf(context.line.preparedForms()) : nullptr;
    if (!found) return std::nullopt;
    if (!*found || (*found)->open != open) *found = FoundBraces{open, oneLineBraces(context.line.text(), open)};
    return (*found)->braces;
}

/// Runs the branch at `place` in a text kept with the line that the program holds, from forms kept with that line.
Action runKeptBranch(InterpreterContext& context, BracedText place) {
    StatementLine& line = context.line;
    ProgramLine& source = *context.flow->loadedLine;
    const std::size_t textStart = source.textStartOf(line.preparedForms()).value_or(0);
    ProgramLine::Branch& branch =
        source.keptBranch(textStart + place.start, line.text().substr(place.start, place.length));
    line.load(branch.text, &branch.forms);
    return Action::RunRest;
}

/// Runs a branch that stood on the line of its condition, at `start` in it. Taken from the line that the program
/// holds, or from a branch kept with it (braces within braces), it keeps its forms.
Action runLineBranchAt(InterpreterContext& context, const std::string& text, std::size_t start) {
    StatementLine& line = context.line;
    ProgramLine* source = context.flow->loadedLine;
    if (source && source->textStartOf(line.preparedForms()) && start <= line.text().size() &&
        line.text().substr(start, text.size()) == text) {
        return runKeptBranch(context, BracedText{start, text.size()});
    }
    line.load(text);
    return Action::RunRest;
}

}  // namespace

std::shared_ptr<ProgramText> keptBracedText(ProgramLine& head, bool truth, const std::string& name,
                                            std::vector<std::string> lines, int firstLineNumber) {
    if (!head.bracedTexts) head.bracedTexts = std::make_unique<std::array<std::shared_ptr<ProgramText>, 2>>();
    std::shared_ptr<ProgramText>& kept = (*head.bracedTexts)[truth ? 1 : 0];
    const auto same = [&] {
        if (kept->name() != name || kept->firstLineNumber() != firstLineNumber || kept->size() != lines.size())
            return false;
        for (std::size_t index = 0; index < lines.size(); ++index) {
            if ((*kept)[index].text != lines[index]) return false;
        }
        return true;
    };
    if (!kept || !same()) kept = std::make_shared<ProgramText>(name, std::move(lines), firstLineNumber);
    return kept;
}

std::string bracedLine(std::string_view line) { return line.starts_with(".;") ? "" : std::string(line); }

std::optional<OneLineBraces> oneLineBraces(std::string_view line, std::size_t open) {
    const std::optional<std::size_t> close =
        open < line.size() && line[open] == '{' ? closingBrace(line, open) : std::nullopt;
    if (!close) return std::nullopt;
    OneLineBraces braces{.chosen = {open + 1, *close - open - 1}};
    std::string_view rest = withoutLeadingBlanks(line.substr(*close + 1));
    if (rest.empty()) return braces;
    if (!startsWithNoCase(rest, kElseWord)) return std::nullopt;
    const std::size_t statement = line.size() - rest.size() + kElseWord.size();
    rest = withoutLeadingBlanks(rest.substr(kElseWord.size()));
    if (rest.empty()) return std::nullopt;
    // A statement behind ".else" that opens no braces is the other branch, to the end of the line.
    if (!rest.starts_with('{')) {
        braces.otherwise = BracedText{statement, line.size() - statement};
        return braces;
    }
    const std::size_t other = line.size() - rest.size();
    const std::optional<std::size_t> otherClose = rest.starts_with('{') ? closingBrace(line, other) : std::nullopt;
    if (!otherClose || !withoutLeadingBlanks(line.substr(*otherClose + 1)).empty()) return std::nullopt;
    braces.otherwise = BracedText{other + 1, *otherClose - other - 1};
    return braces;
}

Action selectBracedBranch(InterpreterContext& context, bool truth) {
    FlowState& flow = *context.flow;
    const std::size_t open = context.line.position();
    // Both branches closing on a line that the program holds, nothing behind them: the branch runs from its kept
    // forms, and nothing is read for it.
    if (const std::optional<OneLineBraces> braces = keptOneLineBraces(context, open); braces && braces->otherwise) {
        return runKeptBranch(context, truth ? braces->chosen : *braces->otherwise);
    }
    const std::size_t lineAt = flow.cursor.next;
    // Where each branch begins in the line, while the reader is still on it.
    const std::size_t lineSize = context.line.text().size();
    BraceReader reader(context);
    reader.accept("{");
    std::size_t chosenAt = lineSize - reader.rest().size();
    std::optional<BracedBlock> chosen = reader.readBlock();
    if (!chosen) return Action::Failed;

    std::optional<BracedBlock> otherwise;
    std::size_t otherwiseAt = std::string::npos;
    std::string_view after = withoutLeadingBlanks(reader.rest());
    if (startsWithNoCase(after, kElseWord) || after.empty()) {
        if (reader.acceptBracedElse()) {
            otherwiseAt = lineSize - reader.rest().size();
            otherwise = reader.readBlock();
            if (!otherwise) return Action::Failed;
        }
        after = withoutLeadingBlanks(reader.rest());
    }
    if (!otherwise && startsWithNoCase(after, kElseWord)) {
        otherwiseAt = lineSize - after.size() + kElseWord.size();
        otherwise = BracedBlock{flow.cursor.named().lineNumber(), {std::string(after.substr(kElseWord.size()))}};
        after = {};
    }
    if (!truth) {
        chosen = otherwise.value_or(BracedBlock{flow.cursor.named().lineNumber(), {}});
        chosenAt = otherwiseAt;
    }
    if (after.starts_with(';')) chosen->lines.emplace_back(after.substr(1));

    if (chosen->lines.empty()) return Action::NextLine;
    if (chosen->lines.size() == 1) {
        if (flow.cursor.next == lineAt) return runLineBranchAt(context, chosen->lines.front(), chosenAt);
        context.line.load(chosen->lines.front());
        return Action::RunRest;
    }
    const std::shared_ptr<ProgramText>& program = flow.cursor.named().text;
    const std::string name = program ? program->name() : "";
    // Where the condition's line is the one that the program holds, its branch keeps its text.
    ProgramLine* source = flow.loadedLine;
    std::shared_ptr<ProgramText> text =
        source && context.line.preparedForms() == &source->forms
            ? keptBracedText(*source, truth, name, std::move(chosen->lines), chosen->firstLineNumber)
            : std::make_shared<ProgramText>(name, std::move(chosen->lines), chosen->firstLineNumber);
    return includeText(flow, std::move(text)) ? Action::NextLine : Action::Failed;
}

}  // namespace tuvak::inline interp
