#pragma once

#include <array>
#include <string>
#include <string_view>

#include "runtime/number.h"
#include "runtime/number_text.h"

namespace tuvak::inline interp {

struct InterpreterContext;
struct Symbol;
class Variables;

/// The symbols of the names that forms held lately. Most forms name one of a few variables again and again, and a
/// kept name is found sooner than the name is hashed. Symbols are never removed, so a kept one stays valid.
class FormNames {
public:
    Symbol& symbolOf(Variables& variables, std::string_view name);

private:
    static constexpr std::size_t kKept = 8;
    struct Kept {
        std::string name;
        Symbol* symbol = nullptr;
    };
    std::array<Kept, kKept> kept_;
    std::size_t next_ = 0;  ///< the entry that the next name takes
};

/// Replaces the form 'name', 'name[2:3]', 'name+1' or 'name%r8' whose opening apostrophe stands at the scan position by
/// its value. The position stays. A form that cannot be read is reported and stays as it is. The statement line calls
/// this by itself as it is read.
void substituteApostrophes(InterpreterContext& context);

/// Substitutes the form whose opening apostrophe stands at `at` in the statement line, as the scan would on reaching
/// it, where it holds only a name in small letters of a plain number, text or flag variable. False, with nothing
/// changed, for any other form; the scan then deals with it. The position stays.
[[nodiscard]] bool substitutePlainForm(InterpreterContext& context, std::size_t at);

/// Performs all substitutions in a text that is not the statement line. False if one failed; nothing is reported then.
[[nodiscard]] bool substituteInText(InterpreterContext& context, std::string& text);

/// The styles of a width code, which is a width plus kWidthModifierStep times the style.
enum class WidthStyle { Plain, ZeroFilled, BlankIfZero, Grouped, GroupedBlankIfZero, Date, Period };

/// Appends a number as '%...' shows it. With width code 0: unpadded and without trailing zeros in the fraction.
void appendFormattedNumber(const NumericValue& value, int widthCode, std::string& text);

}  // namespace tuvak::inline interp
