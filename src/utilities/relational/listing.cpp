/*
 * Opens the paged output when the first line is asked for and reuses it from then on; an empty
 * title selects plain paging, and whether the channel is the printer decides the report channel.
 */
#include "utilities/relational/listing.h"

#include "interp/output_options.h"
#include "screen/channels.h"

namespace tuvak::inline utilities {

PagedOutput& Listing::pages() {
    if (pages_) return *pages_;
    PageLayout layout(reportChannel(channel_ == channel::kPrinter));
    if (title_.empty()) layout.paging = Paging::Plain;
    if (!title_.empty()) layout.title.push_back(title_);
    return pages_.emplace(std::move(layout));
}

void Listing::write(std::string_view text) { pages().outputLine(text); }

OutputLine Listing::line() { return OutputLine(pages().routine(), {.limit = pages().layout().width}); }

bool Listing::goesToFile() { return outputOptions().file.isOpen(); }

}  // namespace tuvak::inline utilities
