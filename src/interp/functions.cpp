/*
 * Holds the fixed table of built-in functions and joins each entry to the implementation
 * registered for it. Registration goes by name and writes into the function array of the
 * interpreter process, at the index that the entry's number gives. lookupBuiltinFunction() turns a
 * name from an expression into a table entry, and the remaining functions take that entry and read
 * the array through it. evalFunction() and evalTextFunction() run what they find there on a
 * FunctionCall, or raise an error where nothing fits. registerFunction() must come before the
 * ready forms of the same name, since it replaces the whole array element.
 */
#include "interp/functions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "interp/process_state.h"
#include "interp/substitution.h"
#include "runtime/error_report.h"
#include "runtime/letters.h"

namespace tuvak::inline interp {
namespace {

// Must agree with the mask 7 in BuiltinFunction::operandCount(): the flags of the text operands
// start right above these bits.
constexpr int kOperandCountBits = 3;

/// `texts` names the text operands that the signature leaves out.
constexpr BuiltinFunction number(int place, std::string_view name, int signature, int texts = 0) {
    // Signature 26 is 11010 in binary: the low bits 010 give two operands, and the remaining 11
    // marks both as texts. For t4 the signature 18 leaves 10, which is operand 1 alone, and
    // `texts` adds operand 0.
    return {place, name, signature, signature >> kOperandCountBits | texts, false};
}

constexpr BuiltinFunction text(int place, std::string_view name, int signature) {
    // Such a function may still take numbers: signature 60 of pa is 111100 in binary, four
    // operands of which the first three are texts.
    return {place, name, signature, signature >> kOperandCountBits, true};
}

// Stored definitions hold these numbers and signatures, also those of the two names that stand twice.
// clang-format off
constexpr std::array<BuiltinFunction, kBuiltinFunctionCount> kFunctions = {
    number(0, "dn", 2),          number(1, "pr", 2),          number(2, "ne", 2),          number(3, "ps", 2),
    number(4, "sv", 2),          number(5, "cf", 3),          number(6, "ad", 2),          number(7, "e0", 26),
    number(8, "pd", 1),          number(9, "de", 1),          number(10, "me", 1),         number(11, "ro", 1),
    number(12, "dr", 1),         number(13, "e1", 26),        number(14, "cd", 1),         number(15, "pd", 1),
    number(16, "pw", 5),         text(17, "pa", 60),          text(18, "cu", 11),          text(19, "ce", 10),
    text(20, "rp", 60),          text(21, "lo", 9),           text(22, "up", 9),           text(23, "ed", 2),
    text(24, "eo", 2),           number(25, "t0", 26),        number(26, "t1", 26),        number(27, "t2", 26),
    number(28, "t3", 26),        number(29, "dv", 3),         number(30, "ti", 2),         number(31, "id", 10),
    number(32, "io", 10),        number(33, "do", 1),         number(34, "od", 1),         number(35, "t4", 18, 0b11),
    number(36, "t5", 18, 0b11),  number(37, "se", 3),         number(38, "dt", 3),         number(39, "sqrt", 1),
    number(40, "sin", 1),        number(41, "cos", 1),        number(42, "tan", 1),        number(43, "asin", 1),
    number(44, "acos", 1),       number(45, "atan", 1),       number(46, "sinh", 1),       number(47, "cosh", 1),
    number(48, "tanh", 1),       number(49, "exp", 1),        number(50, "ln", 1),         number(51, "log", 1),
    number(52, "pow", 2),        number(53, "exp", 1),        number(54, "abs", 1),        number(55, "col", 2),
    number(56, "frpa", 10),      text(57, "topa", 2),         number(58, "and", 2),        number(59, "ior", 2),
    text(60, "dll", 60),         text(61, "conv", 10),        text(62, "slib", 1),         number(63, "strl", 9),
    number(64, "numb", 9),       text(65, "char", 1),         number(66, "ome", 1),        number(67, "oro", 1),
    number(68, "dmr", 3),        number(69, "mr", 2),         number(70, "xor", 2),        number(71, "dati", 5),
    number(72, "vst", 2),        number(73, "sgn", 1),        text(74, "nak", 108),        text(75, "smem", 221),
    text(76, "atps", 9),         number(77, "atpn", 9),       number(78, "hkey", 1, 0b1),  number(79, "dtpr", 2),
    number(80, "mdnu", 1),       number(81, "brv", 1),        number(82, "key", 1),        text(83, "prnt", 43),
    number(84, "t0r", 26),       number(85, "t1r", 26),       number(86, "t2r", 26),       number(87, "t3r", 26),
    number(88, "t4r", 26),       number(89, "t5r", 26),       number(90, "call", 9),       number(91, "jump", 9),
    number(92, "addt", 2),       number(93, "refr", 1),       number(94, "nrd", 1),        number(95, "gsb", 9),
    number(96, "dbg", 1),        number(97, "e2", 26),        number(98, "e3", 26),        number(99, "zvst", 1),
    number(100, "move", 10),     number(101, "tyd", 2),       number(102, "msg", 29),      text(103, "htm", 9),
    number(104, "kale", 4),      text(105, "html", 10),       text(106, "uplo", 9),        text(107, "lnm", 9),
    number(108, "rand", 2),      number(109, "kalk", 3),      number(110, "numk", 3),      number(111, "txtk", 3),
    number(112, "logk", 3),      number(113, "zb", 2),        text(114, "eett", 1),        number(115, "txnb", 1, 0b1),
    number(116, "dadt", 9),      number(117, "dc", 2),        number(118, "cdpg", 10, 0b11), number(119, "hm", 1),
    number(120, "sum", 27, 0b111),
};
// clang-format on

FunctionImplementation& implementationOf(const BuiltinFunction& function) {
    // The number serves as the index, so numbers must stay unique in the table, and two entries of
    // one name have separate elements.
    return interpreterProcess().functions[static_cast<std::size_t>(function.number)];
}

// Applies `change` to the implementation of every entry with exactly this name, in lower case as
// the table has it. The loop goes on after a match because pd stands at 8 and 15 and exp at 49 and
// 53. A name that the table lacks changes nothing and raises no error.
template <typename Change>
void changeEach(std::string_view name, Change change) {
    for (const BuiltinFunction& function : kFunctions) {
        // Length and first letter set most names aside without a call to compare them.
        const bool alike = function.name.size() == name.size() && function.name[0] == name[0];
        if (alike && function.name == name) change(implementationOf(function));
    }
}

// Fields that the caller leaves out return to their defaults, so of number, text and appender only
// the one just registered is set afterwards.
void enter(std::string_view name, FunctionImplementation implementation) {
    changeEach(name, [&](FunctionImplementation& entry) { entry = implementation; });
}

// Changes the one field only; the callable and the reach that enter() stored stay as they are.
void enterReady(std::string_view name, ReadyTextsForm form) {
    changeEach(name, [&](FunctionImplementation& entry) { entry.ready = form; });
}

void enterReady(std::string_view name, ReadyNumbersForm form) {
    changeEach(name, [&](FunctionImplementation& entry) { entry.readyNumbers = form; });
}

}  // namespace

namespace {

// Four characters of 8 bits fill the 32-bit key exactly. A longer name in the table would need a
// wider key.
constexpr std::size_t kLongestFunctionName = 4;

/// A name of ASCII characters, at most four, folded to lower case into one word; nothing for any other name.
std::optional<std::uint32_t> nameKey(std::string_view name) {
    if (name.empty() || name.size() > kLongestFunctionName) return std::nullopt;
    std::uint32_t key = 0;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) return std::nullopt;
        // Both "PD" and "pd" give 0x7064: 0x70 moves up by 8 bits and 0x64 takes its place.
        key = key << 8 | (byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
    }
    return key;
}

struct KeyedFunction {
    std::uint32_t key;
    const BuiltinFunction* function;
};

/// The table by the keys of its names; of a name that stands twice, the first entry comes first.
const std::array<KeyedFunction, kBuiltinFunctionCount>& functionsByKey() {
    // Built on the first call; the language lets only one thread initialise a local static while
    // others wait.
    static const auto keyed = [] {
        std::array<KeyedFunction, kBuiltinFunctionCount> entries{};
        // Taking the key without a test relies on every table name having one to four ASCII
        // characters. Raising kBuiltinFunctionCount without adding a row would leave an entry with
        // an empty name, which has no key.
        std::ranges::transform(kFunctions, entries.begin(), [](const BuiltinFunction& function) {
            return KeyedFunction{*nameKey(function.name), &function};
        });
        // Stability keeps equal keys in table order, so a lookup of pd yields number 8 and not 15.
        std::ranges::stable_sort(entries, {}, &KeyedFunction::key);
        return entries;
    }();
    return keyed;
}

}  // namespace

const BuiltinFunction* lookupBuiltinFunction(std::string_view name) {
    // Expressions are read again whenever substitution changes a line, so the usual name is found by its key.
    if (const auto key = nameKey(name)) {
        const auto& keyed = functionsByKey();
        const auto found = std::ranges::lower_bound(keyed, *key, {}, &KeyedFunction::key);
        // For an unknown name the search stops at the next larger key or at the end, hence both
        // tests. A miss here is final and does not go on to the slower search below.
        return found != keyed.end() && found->key == *key ? found->function : nullptr;
    }
    // Reached only by an empty name, one of more than four characters or one with a byte from 0x80
    // up.
    const auto found =
        std::ranges::find_if(kFunctions, [&](const auto& entry) { return equalsNoCase(entry.name, name); });
    return found == kFunctions.end() ? nullptr : &*found;
}

// The type of the pointer picks the overload, and with it the field that the evaluating functions
// will look at.
void registerFunction(std::string_view name, NumberFunction function, FunctionReach reach) {
    enter(name, {.number = function, .reach = reach});
}

void registerFunction(std::string_view name, TextFunction function, FunctionReach reach) {
    enter(name, {.text = function, .reach = reach});
}

void registerFunction(std::string_view name, TextAppender function, FunctionReach reach) {
    enter(name, {.appender = function, .reach = reach});
}

// Also false for a function that nobody has registered, because the reach starts as Anything.
bool computesFromOperands(const BuiltinFunction& function) {
    return implementationOf(function).reach == FunctionReach::OperandsOnly;
}

NumberFunction registeredNumberFunction(const BuiltinFunction& function) { return implementationOf(function).number; }

TextFunction registeredTextFunction(const BuiltinFunction& function) { return implementationOf(function).text; }

TextAppender registeredTextAppender(const BuiltinFunction& function) { return implementationOf(function).appender; }

// Entering a form replaces an earlier one of that name whole, which keeps number and appender from
// both being set.
void registerReadyTextsForm(std::string_view name, std::size_t count, NumberOfTexts function) {
    enterReady(name, {.number = function, .count = count});
}

void registerReadyTextsForm(std::string_view name, std::size_t count, TextOfTexts function) {
    enterReady(name, {.appender = function, .count = count});
}

ReadyTextsForm registeredReadyTextsForm(const BuiltinFunction& function) { return implementationOf(function).ready; }

void registerReadyNumbersForm(std::string_view name, std::size_t count, NumberOfNumbers function) {
    enterReady(name, ReadyNumbersForm{.number = function, .count = count});
}

ReadyNumbersForm registeredReadyNumbersForm(const BuiltinFunction& function) {
    return implementationOf(function).readyNumbers;
}

std::optional<NumericValue> evalFunction(const BuiltinFunction& function, FunctionCall& call) {
    const NumberFunction run = implementationOf(function).number;
    if (run) return run(call);
    // The first error means a text function used where a number is wanted, the second a number
    // function without an implementation.
    raiseRuntimeError(function.yieldsText ? Error::WrongVariableKind : Error::UnknownStatement);
    return std::nullopt;
}

// Tries the text form, then the appender, and falls back on the number form only for a function
// that does not yield text.
std::string evalTextFunction(const BuiltinFunction& function, FunctionCall& call) {
    if (const TextFunction run = implementationOf(function).text) return run(call);
    std::string text;
    if (const TextAppender run = implementationOf(function).appender) {
        run(call, text);
    } else if (function.yieldsText) {
        raiseRuntimeError(Error::UnknownStatement);
    } else if (const auto value = evalFunction(function, call)) {
        appendFormattedNumber(*value, 0, text);
    } else if (!call.aborted()) {
        // An implementation can return no value while the run state still says Running. Setting
        // the error here lets the caller tell the failure from a result that is an empty text.
        call.runState().status = RunStatus::Error;
    }
    return text;
}

}  // namespace tuvak::inline interp
