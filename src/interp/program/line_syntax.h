#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "interp/keywords.h"

/// What can be told of a program line from its text alone. The reader and the compiler must agree on all of it.
namespace tuvak::inline interp {

std::string_view withoutLeadingBlanks(std::string_view text);
std::string_view withoutTrailingBlanks(std::string_view text);

/// A line that ends with two backslashes goes on in the next one.
inline constexpr std::string_view kContinuationMark = "\\\\";

/// ".name:" at the start of a line.
struct LabelHead {
    std::string name;         ///< In lower case.
    std::size_t end = 0;      ///< Behind the colon and the blanks that follow it.
    bool alone = false;       ///< Nothing follows the colon.
    bool subroutine = false;  ///< A parameter list follows the colon.
};

[[nodiscard]] std::optional<LabelHead> parseLabelHead(std::string_view line);

/// The characters that a label's name is made of.
[[nodiscard]] bool isLabelCharacter(char c);

/// A line of the preprocessor.
struct Directive {
    enum class Kind { IfDefined, IfNotDefined, If, IfNot, Else, EndIf };

    Kind kind;
    std::string_view argument;  ///< The name, or the condition from its "(".

    [[nodiscard]] bool opens() const { return kind != Kind::Else && kind != Kind::EndIf; }
};

[[nodiscard]] std::optional<Directive> parseDirective(std::string_view line);

/// Lines that belong to the statement before them and are no statements themselves.
enum class RawBlock {
    None,
    Data,        ///< .enable data, .edt
    Macro,       ///< .macro
    NameList,    ///< .assign
    ButtonBar,   ///< .btb
    Panel,       ///< .bpl
    Parameters,  ///< The answers of a utility.
    Menu,        ///< .pdmenw, .winmenu, .pdmenc
};

/// The block that follows the statement with this keyword and argument text.
RawBlock rawBlockAfter(Keyword keyword, std::string_view arguments);

[[nodiscard]] bool closesRawBlock(RawBlock block, std::string_view line);

}  // namespace tuvak::inline interp
