#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

// Lists of two-letter options, such as "da,fo:60:80.": codes parted by commas, values behind colons, and a full stop.

namespace tuvak::inline interp {

class ArgumentScanner;
struct InterpreterContext;

/// The code of an option, as the value of the member that names it in the enum of its list, so that a look-up by a name
/// that the enum does not declare fails to compile: `enum class SumOption : OptionCode { Running = optionCode("ci")
/// };`.
using OptionCode = std::uint16_t;

consteval OptionCode optionCode(const char (&code)[3]) {
    return static_cast<OptionCode>(static_cast<unsigned char>(code[0]) << 8 | static_cast<unsigned char>(code[1]));
}

template <typename Option>
concept OptionName = std::is_enum_v<Option> && std::same_as<std::underlying_type_t<Option>, OptionCode>;

/// The values of the options of one statement or utility, as the parser of option lines fills them in: 0 when off, 1
/// when named, n for "code:n", and n + 100 m for "code:n:m".
class OptionList {
public:
    /// `codes` is the code string, a pair of characters for each option, and must outlive the object.
    explicit OptionList(std::string_view codes);

    /// The place of a code's first pair, counted from 0.
    [[nodiscard]] std::optional<std::size_t> indexOf(std::string_view code) const;
    std::span<int> values() { return values_; }
    std::span<const int> values() const { return values_; }
    std::string_view codes() const { return codes_; }

protected:
    [[nodiscard]] std::optional<std::size_t> placeOf(OptionCode code) const;
    /// 0 also for a code that the list does not hold: a utility may read one enum through lists that differ.
    int valueOf(OptionCode code) const;
    void setValue(OptionCode code, int value);

private:
    std::string_view codes_;
    std::vector<int> values_;
};

/// An option list whose options are looked up by the members of `Option`.
template <OptionName Option>
class Options : public OptionList {
public:
    /// `presets` are on unless the list says otherwise.
    explicit Options(std::string_view codes, std::initializer_list<Option> presets = {}) : OptionList(codes) {
        for (const Option option : presets) set(option);
    }

    /// The place of the option's code in the list, counted from 0.
    [[nodiscard]] std::optional<std::size_t> placeOf(Option option) const {
        return OptionList::placeOf(static_cast<OptionCode>(option));
    }
    int value(Option option) const { return valueOf(static_cast<OptionCode>(option)); }
    [[nodiscard]] bool has(Option option) const { return value(option) != 0; }
    void set(Option option, int value = 1) { setValue(static_cast<OptionCode>(option), value); }
};

/// Asks for the option line of the running utility and reads it through `context.arguments`. Naming an option switches
/// it over. The options common to all utilities go to `outputOptions()`, and the further answers that they call for
/// (the output file, the heading picture) are read too. False when the utility is to end.
[[nodiscard]] bool parseOptions(InterpreterContext& context, OptionList& options);

/// Reads an option list at the scanner's position, which ends behind the list's full stop. The common options are
/// passed over. A bad list gives false and reports nothing.
[[nodiscard]] bool parseOptionFlags(ArgumentScanner& scanner, OptionList& options);

/// Reads the option list of a statement or of the configuration: naming an option switches it on, there are no common
/// options, and the full stop may be missing. A bad list gives false and reports nothing.
[[nodiscard]] bool parseOptionText(std::string_view text, OptionList& options);

}  // namespace tuvak::inline interp
