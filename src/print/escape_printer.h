#pragma once

// Printed text as the byte stream of an escape-sequence printer: each character through the driver's code table with
// the strings that switch character sets, and each attribute through the three attribute tables.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "print/print_job.h"
#include "print/printer_driver.h"

namespace tuvak::inline interp {
struct OutputOptions;
}

namespace tuvak::inline print {

class EscapeRenderer {
public:
    /// The bytes go to `send`, which answers false after an error.
    using Sink = std::function<bool(std::string_view bytes)>;
    EscapeRenderer(const PrinterDriver& driver, Sink send) : driver_(driver), send_(std::move(send)) {}

    /// The reset string.
    [[nodiscard]] bool beginJob();
    /// The page-start strings and, for a mode-1 printer, the characters it is to load.
    [[nodiscard]] bool beginPage();
    /// Internal text with the codes of the print channel.
    [[nodiscard]] bool write(std::string_view text);

    void character(unsigned char c);
    void attribute(unsigned char colour);

private:
    enum CharacterSet : int { Normal = 0, Downloaded = 1, FirstAlternative = 20 };
    static constexpr int kCurrentAtPageStart = 240;

    void put(std::string_view bytes) { out_ += bytes; }
    void putEntry(int number) { put(driver_.entry(number)); }
    void leaveAlternativeSet();
    [[nodiscard]] bool flush();
    std::size_t barCodeText(std::string_view text, std::size_t at);

    const PrinterDriver& driver_;
    Sink send_;
    std::string out_;
    int characterSet_ = Normal;
    int current_ = kCurrentAtPageStart;
    bool spacing_ = false;
    bool wideLine_ = false;
};

/// The device of a loaded escape-printer driver: into the open output file of `options`, else to the printer port,
/// which the job holds for itself until it ends.
std::unique_ptr<PrintDevice> openEscapePrinter(OutputOptions& options);

}  // namespace tuvak::inline print
