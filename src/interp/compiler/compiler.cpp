#include "interp/compiler/compiler.h"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "interp/program/comments.h"
#include "interp/program/line_syntax.h"
#include "interp/program/program_reader.h"
#include "runtime/code_page.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "screen/channels.h"

namespace tuvak::inline interp {
namespace {

using namespace compiled;

constexpr Keyword kGoto = keywordNamed(".goto");
constexpr Keyword kGosub = keywordNamed(".gosub");
constexpr Keyword kEndCall = keywordNamed(".end_call");
constexpr Keyword kClose = keywordNamed(".close");
constexpr Keyword kEnable = keywordNamed(".enable");
constexpr Keyword kMacroCall = keywordNamed("##");
constexpr Keyword kEndMacro = keywordNamed(".end_macro");
constexpr Keyword kComment = keywordNamed(".;");

constexpr std::size_t kMaxLabelLength = 255;

std::string header(char group, char code) { return {group, code}; }
std::string header(Keyword keyword) {
    return header(static_cast<char>(keyword.group), static_cast<char>(keyword.code));
}
std::string unkeyed(std::string_view text) { return header(kUnkeyed, 0).append(text); }

[[nodiscard]] bool keepsTrailingBlanks(Keyword keyword) {
    return isOneOf(keyword, {";", ".xy", ".xyz", ".xyzn", ".xyzl", ".xyzr", ".xyr", ".xyznr", ".xyzlr", "#wchar",
                             ".gosub", ".data", ".datax", ".write"});
}

/// A shell word or a utility's name can also be that of a variable; what follows it tells.
[[nodiscard]] bool isVariableNamedLikeWord(std::string_view statement, KeywordMatch match) {
    const KeywordGroup group = match.keyword.group;
    if (group != KeywordGroup::Shell && group != KeywordGroup::TerminalUtility) return false;
    const std::string_view rest = statement.substr(match.end);
    const char last = statement[match.end - 1];
    const bool wordGoesOn = last != ' ' && last != '(' && !rest.empty() &&
                            (std::isalnum(static_cast<unsigned char>(rest[0])) || rest[0] == '_');
    return wordGoesOn || withoutLeadingBlanks(rest).find_first_of("=?+-*/[{:") == 0;
}

/// A statement among the answers of a utility suggests that their closing "%" was forgotten.
[[nodiscard]] bool looksLikeStatement(std::string_view line) {
    using enum KeywordGroup;
    const Keyword keyword = matchKeyword(line).keyword;
    switch (keyword.group) {
        case Settings:
        case System:
        case Windows:
        case DataFile: return true;
        case Macro: return keyword != kMacroCall;
        case Flow: return !isOneOf(keyword, {".if", ".ifnot", ".do", ".end_do", ".break", ".continue"});
        default: return false;
    }
}

std::string_view missingEndMessage(RawBlock block) {
    switch (block) {
        case RawBlock::Data: return "Chybí .disable data za {:6}. řádkem";
        case RawBlock::Macro: return "Chybí .end_macro za {:6}. řádkem";
        case RawBlock::NameList: return "Chybí .end_assign za {:6}. řádkem";
        case RawBlock::ButtonBar: return "Chybí .etb za {:6}. řádkem";
        case RawBlock::Panel: return "Chybí .epl za {:6}. řádkem";
        case RawBlock::Menu: return "Chybí koncový $ za posledním pdmenc/pdmenw na {:6}. řádku";
        default: return "Chybí koncové % za posledním %xxx na {:6}. řádku";
    }
}

class Compiler {
public:
    Compiler(InterpreterContext& context, std::vector<std::string> source)
        : context_(context), source_(std::move(source)) {}

    Compilation run() {
        while (!fatal_ && !context_.aborted() && passDirectives()) compileLine();
        if (fatal_ || context_.aborted()) return {std::nullopt, errorCount_ + 1};
        for (const Jump& jump : jumps_) resolve(jump);
        return {std::move(program_), errorCount_};
    }

private:
    struct Jump {
        std::size_t line;
        int scope;
    };

    void emit(std::string bytes) { program_.lines.push_back({.bytes = std::move(bytes)}); }

    bool readLine(std::string& line) {
        if (next_ == source_.size()) return false;
        line = source_[next_++];
        return true;
    }

    void say(std::string_view format, std::size_t lineNumber, std::string_view text = {}) const {
        writeLineToChannel(channel::kScreen, fromUtf8(fmt::format(fmt::runtime(format), lineNumber)).append(text));
    }

    void complain(std::string_view format, std::string_view text = {}) {
        say(format, next_, text);
        ++errorCount_;
    }

    /// Leaves empty lines for the directives ahead and for what they leave out. False at the end of the source.
    bool passDirectives() {
        for (int skipDepth = 0; next_ < source_.size(); ++next_, emit({})) {
            const std::optional<Directive> directive = parseDirective(source_[next_]);
            if (!directive && skipDepth == 0) return true;
            if (!directive) continue;
            if (directive->opens()) {
                if (skipDepth > 0 || directiveHolds(context_, *directive) != true) ++skipDepth;
            } else if (directive->kind == Directive::Kind::EndIf) {
                skipDepth = std::max(skipDepth - 1, 0);
            } else if (skipDepth <= 1) {
                skipDepth = 1 - skipDepth;
            }
        }
        return false;
    }

    void compileLine() {
        std::string line;
        readLine(line);
        if (line.starts_with(".;")) return emit({});

        const std::size_t first = next_;
        if (!stripLineComments(
                line, [this](std::string& more) { return readLine(more); }, CommentEscapes::Keep)) {
            say("Chyba {:6}. řádek: Nekončí komentář!", first);
            ++errorCount_;
        }
        for (std::size_t swallowed = first; swallowed < next_; ++swallowed) emit({});

        // A continuation keeps every character; only the joined line will be a statement.
        if (std::exchange(continued_, line.ends_with(kContinuationMark)))
            return emit(line.empty() ? "" : unkeyed(line));

        std::string_view statement = line;
        while (!statement.empty() && static_cast<unsigned char>(statement[0]) <= ' ') statement.remove_prefix(1);
        if (const std::optional<LabelHead> label = parseLabelHead(statement)) {
            defineLabel(*label, statement);
            if (label->subroutine) return emit(header(kSubroutine, kSubroutineHeadCode).append(statement));
            statement.remove_prefix(label->end);
        }
        compileStatement(statement);
    }

    void defineLabel(const LabelHead& head, std::string_view line) {
        if (head.subroutine && scope_ != 0) complain("Tělo subroutiny uvnitř subroutiny na {:6}. řádku");
        const int scope = head.subroutine ? 0 : scope_;
        if (head.subroutine) scope_ = ++scopeCount_;

        CompiledLabel label{.name = head.name.substr(0, kMaxLabelLength),
                            .lineNumber = static_cast<int>(next_) + (head.alone ? 1 : 0),
                            .line = program_.lines.size(),
                            .column = head.subroutine ? kHeaderSize : 0};
        if (head.alone) label.flags |= CompiledLabel::kAlone;
        if (head.subroutine) label.flags |= CompiledLabel::kSubroutine;
        if (scope != 0) label.flags |= CompiledLabel::kInSubroutine;
        if (isAmbiguous(label, scope)) return complain("Na řádku {:6} je nejednoznačné navéští: ", line);

        addLabel(label, scope);
        if (!head.subroutine) return;
        label.flags = CompiledLabel::kBodyOfSubroutine | CompiledLabel::kInSubroutine | CompiledLabel::kAlone;
        label.column += head.end;
        addLabel(label, scope_);
    }

    bool isAmbiguous(const CompiledLabel& label, int scope) const {
        constexpr std::uint8_t kUnique = CompiledLabel::kAlone | CompiledLabel::kSubroutine;
        const auto [begin, end] = labelsByName_.equal_range({scope, label.name});
        return std::any_of(begin, end, [&](const auto& entry) {
            return ((program_.labels[entry.second].flags | label.flags) & kUnique) != 0;
        });
    }

    void addLabel(const CompiledLabel& label, int scope) {
        labelsByName_.insert({{scope, label.name}, program_.labels.size()});
        program_.labels.push_back(label);
    }

    void endSubroutine() {
        if (scope_ == 0) complain(".end_call bez začátku subroutiny na {:6}. řádku");
        scope_ = 0;
        program_.labels.push_back({.flags = CompiledLabel::kEndOfSubroutine,
                                   .lineNumber = static_cast<int>(next_),
                                   .line = program_.lines.size()});
    }

    void compileStatement(std::string_view statement) {
        const KeywordMatch match = matchKeyword(statement);
        const Keyword keyword = match.keyword;
        if (statement.empty() || keyword == kComment) return emit({});
        if (!isStatementGroup(keyword.group) || isBlockWord(keyword) || isVariableNamedLikeWord(statement, match)) {
            return compileUnkeyed(withoutTrailingBlanks(statement), keyword);
        }
        std::string_view arguments = statement.substr(match.end);
        if (!keepsTrailingBlanks(keyword)) arguments = withoutTrailingBlanks(arguments);
        if (keyword == kEndCall) endSubroutine();
        if (keyword == kGoto || keyword == kGosub) jumps_.push_back({program_.lines.size(), scope_});

        const RawBlock block = rawBlockAfter(keyword, arguments);
        if (block == RawBlock::Data && keyword == kEnable) {
            arguments = withoutLeadingBlanks(arguments).substr(std::string_view("data").size());
        }
        emit((block == RawBlock::Data ? std::string(1, kDataBlock) : header(keyword)).append(arguments));
        if (block != RawBlock::None) copyBlock(block);
    }

    void compileUnkeyed(std::string_view text, Keyword keyword) {
        if (!keyword && (text.starts_with('.') || text.starts_with("!."))) writeLineToChannel(channel::kScreen, text);
        if (text == "%") return emit(header(kUnkeyed, '%').append(text));

        // Drive A would be the header of an empty statement, so it stays text.
        const char letter = toLowerCz(text[0]);
        const bool drive = text.size() == 2 && text[1] == ':' && letter > 'a' && letter <= 'z';
        emit(drive ? header(kUnkeyed, static_cast<char>(letter - 'a')) : unkeyed(text));
    }

    void copyBlock(RawBlock block) {
        const std::size_t opening = next_;
        bool warned = block != RawBlock::Parameters;
        for (std::string line; (block != RawBlock::Macro || passDirectives()) && readLine(line);) {
            if (closesRawBlock(block, line)) return closeBlock(block, line);
            if (!warned && looksLikeStatement(line)) {
                say(fmt::format("Pozor! Volání %xxx na {:6}. řádku asi nekončí % pred {{:6}}. řádkem", opening), next_);
                writeLineToChannel(channel::kScreen, line);
                warned = true;
            }
            if (block == RawBlock::Macro) {
                line = line.starts_with("##") ? header(kMacroCall) + line.substr(2) : unkeyed(line);
            }
            emit(line);
        }
        say(missingEndMessage(block), opening);
        fatal_ = true;
    }

    void closeBlock(RawBlock block, std::string_view line) {
        if (block == RawBlock::Parameters) {
            emit(std::string(kEndOfParameters));
            --next_;  // The closing line is a statement of its own, which may well be the next utility.
        } else if (block == RawBlock::Data) {
            emit({kDataBlock});
            if (const KeywordMatch match = matchKeyword(line); match.keyword == kClose) {
                emit(header(kClose).append(withoutTrailingBlanks(line.substr(match.end))) + kSameLineMark);
            }
        } else {
            emit(block == RawBlock::Macro ? header(kEndMacro) : std::string(line));
        }
    }

    /// Gives a jump the address of its label: the next one of that name in its subroutine, or else the first. A name
    /// that is not found stays text for the run.
    void resolve(const Jump& jump) {
        CompiledLine& line = program_.lines[jump.line];
        std::string_view text = withoutLeadingBlanks(std::string_view(line.bytes).substr(kHeaderSize));
        const std::string name = toLowerCz(text.substr(0, text.find_first_of(" \t(")));
        const auto [begin, end] = labelsByName_.equal_range({jump.scope, name});
        if (name.empty() || begin == end) return;

        const auto ahead = std::find_if(
            begin, end, [&](const auto& entry) { return program_.labels[entry.second].line >= jump.line; });
        text.remove_prefix(name.size());
        if (text.starts_with(' ')) text.remove_prefix(1);
        line.target = (ahead == end ? begin : ahead)->second;
        line.bytes = (line.bytes.starts_with(header(kGoto)) ? kResolvedGoto : kResolvedGosub) + std::string(text);
    }

    InterpreterContext& context_;
    std::vector<std::string> source_;
    std::size_t next_ = 0;  ///< Also the number of the line last read.
    bool continued_ = false;
    int scope_ = 0;  ///< 0 outside subroutines.
    int scopeCount_ = 0;
    CompiledProgram program_;
    std::multimap<std::pair<int, std::string>, std::size_t> labelsByName_;  ///< By scope and name.
    std::vector<Jump> jumps_;
    int errorCount_ = 0;
    bool fatal_ = false;
};

}  // namespace

Compilation compileLines(InterpreterContext& context, std::vector<std::string> lines) {
    return Compiler(context, std::move(lines)).run();
}

}  // namespace tuvak::inline interp
