/*
 * Holds one list of numbers for each interpreter thread, replaced whole and read by index or by a
 * two-letter name, and does so only while the `questionsAndAnswers` setting is on.
 */
#include "interp/parameter_list.h"

#include "interp/thread_state.h"
#include "runtime/settings.h"

namespace tuvak::inline interp {

/// The values of the parameter list, `qa` to `qz`.
struct ParameterList {
    std::vector<NumericValue> values;
};

namespace {

std::vector<NumericValue>& parameters() { return interpreterThread().parameters.get().values; }

[[nodiscard]] bool listExists() { return settings().language.questionsAndAnswers; }

}  // namespace

void setParameterList(std::vector<NumericValue> values) {
    if (listExists()) parameters() = std::move(values);
}

std::optional<NumericValue> copyParameterValue(std::size_t n) {
    if (!listExists() || n >= parameters().size()) return std::nullopt;
    return parameters()[n];
}

std::optional<NumericValue> parameterValueNamed(std::string_view name) {
    if (name.size() != 2 || name[0] != 'q' || name[1] < 'a' || name[1] > 'z') return std::nullopt;
    // "qa" is value 0 and "qz" value 25; a shorter list gives nothing.
    return copyParameterValue(name[1] - 'a');
}

}  // namespace tuvak::inline interp
