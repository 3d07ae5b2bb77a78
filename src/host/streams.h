#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The standard streams of the process, unbuffered. Any thread may write; one call's bytes stay together.
namespace tuvak::host {

void writeStandardOutput(std::string_view bytes);
void writeStandardError(std::string_view bytes);

/// Waits up to the given time (for ever when negative) and gives the bytes that have arrived: none when the time
/// ran out, `nullopt` once the input has ended.
[[nodiscard]] std::optional<std::string> readStandardInput(int timeoutMilliseconds);

[[nodiscard]] bool standardInputIsTerminal();
[[nodiscard]] bool standardOutputIsTerminal();

}  // namespace tuvak::host
