#pragma once

#include <string>

#include "print/paged_output.h"

namespace tuvak::inline utilities {

/// The protocol of a utility: pages under a title, on the screen or the printer, or in the utility's output file.
class Listing {
public:
    Listing(int channelNumber, std::string title);

    void write(std::string_view text);
    /// A line of data, without any page around it.
    void writeUnpaged(std::string_view text) const;
    /// For the fields of a record.
    OutputLine line();

    static bool goesToFile();

private:
    PagedOutput pages_;
};

}  // namespace tuvak::inline utilities
