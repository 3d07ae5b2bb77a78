// html(memo, head): a memo in the formatting language as an HTML page.

#include "interp/functions.h"
#include "runtime/code_page.h"
#include "utilities/formatter/formatter.h"
#include "utilities/formatter/html_page.h"

namespace tuvak::inline utilities {
namespace {

constexpr int kPageWidth = 80;
constexpr std::string_view kLineEnd = "\r\n";

/// The page in the internal code page, each line ended by CR LF. A memo is record data: it names no files to include.
std::string htmlPage(FunctionCall& call) {
    const std::string memo(call.fetchTextOperand());
    HtmlPageSetup setup;
    setup.width = kPageWidth;
    setup.writesHead = number::toInt(call.fetchNumOperand()) != 0;
    std::string page;
    (void)writeHtmlPage(memo, setup, [&page](std::string_view line) { (page += utf8ToText(line)) += kLineEnd; });
    return page;
}

}  // namespace

void registerHtmlFunction() { registerFunction("html", htmlPage); }

}  // namespace tuvak::inline utilities
