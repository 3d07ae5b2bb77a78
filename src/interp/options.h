#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Lists of two-letter options, such as "da,fo:60:80.": codes parted by commas, values behind colons, and a full stop.

namespace tuvak::inline interp {

class ArgumentScanner;
struct InterpreterContext;

/// The values of the options of one statement or utility: 0 when off, 1 when named, n for "code:n", and n + 100 m
/// for "code:n:m".
class Options {
public:
    /// `codes` is the code string, a pair of characters for each option, and must outlive the object. `presets` are on
    /// unless the list says otherwise.
    explicit Options(std::string_view codes, std::initializer_list<std::string_view> presets = {});

    /// 0 also for a code that is not in the string.
    int value(std::string_view code) const;
    [[nodiscard]] bool has(std::string_view code) const { return value(code) != 0; }
    void set(std::string_view code, int value = 1);

    /// The place of a code's first pair, counted from 0.
    [[nodiscard]] std::optional<std::size_t> indexOf(std::string_view code) const;
    std::span<int> values() { return values_; }
    std::span<const int> values() const { return values_; }
    std::string_view codes() const { return codes_; }

private:
    std::string_view codes_;
    std::vector<int> values_;
};

/// Asks for the option line of the running utility and reads it through `context.arguments`. Naming an option switches
/// it over. The options common to all utilities go to `outputOptions()`, and the further answers that they call for
/// (the output file, the heading picture) are read too. False when the utility is to end.
[[nodiscard]] bool parseOptions(InterpreterContext& context, Options& options);

/// Reads an option list at the scanner's position, which ends behind the list's full stop. The common options are
/// passed over. A bad list gives false and reports nothing.
[[nodiscard]] bool parseOptionFlags(ArgumentScanner& scanner, Options& options);

/// Reads the option list of a statement or of the configuration: naming an option switches it on, there are no common
/// options, and the full stop may be missing. A bad list gives false and reports nothing.
[[nodiscard]] bool parseOptionText(std::string_view text, Options& options);

}  // namespace tuvak::inline interp
