#include "utilities/relational/listing.h"

#include "interp/output_options.h"
#include "screen/channels.h"

namespace tuvak::inline utilities {
namespace {

PageLayout titledPages(int channelNumber, std::string title) {
    PageLayout layout(reportChannel(channelNumber == channel::kPrinter));
    layout.title.push_back(std::move(title));
    return layout;
}

}  // namespace

Listing::Listing(int channelNumber, std::string title) : pages_(titledPages(channelNumber, std::move(title))) {}

void Listing::write(std::string_view text) { pages_.outputLine(text); }

void Listing::writeUnpaged(std::string_view text) const { deviceWriteN(-pages_.layout().channelNumber, text); }

OutputLine Listing::line() { return OutputLine(pages_.routine(), {.limit = pages_.layout().width}); }

bool Listing::goesToFile() { return outputOptions().file.isOpen(); }

}  // namespace tuvak::inline utilities
