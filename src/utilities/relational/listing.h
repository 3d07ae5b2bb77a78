#pragma once

#include <optional>
#include <string>

#include "print/paged_output.h"

namespace tuvak::inline utilities {

/// The protocol of a utility: pages under a title, on the screen or the printer, or in the utility's output file.
/// Without a title its lines stand bare.
class Listing {
public:
    Listing(int channelNumber, std::string title) : channel_(channelNumber), title_(std::move(title)) {}

    void write(std::string_view text);
    /// For the fields of a record.
    OutputLine line();

    [[nodiscard]] static bool goesToFile();

private:
    /// Opened by the first line, since a protocol that has nothing to tell is no empty report.
    PagedOutput& pages();

    int channel_;
    std::string title_;
    std::optional<PagedOutput> pages_;
};

}  // namespace tuvak::inline utilities
