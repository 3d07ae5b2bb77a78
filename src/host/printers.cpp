/*
 * Lists printers and submits documents through CUPS, whose functions are reached by pointers bound
 * at run time. Both public print functions go through printDocument, which creates a job, sends
 * one document into it and reports the service's message on failure. The entry points check that
 * the library loaded before they call through any pointer.
 */
#include "host/printers.h"

#include <cups/cups.h>

#include "host/system_library.h"

namespace tuvak::host {
namespace {

// clang-format off
#define TUVAK_CUPS_FUNCTIONS(F) \
    F(cupsGetOption) \
    F(cupsGetDests2) \
    F(cupsFreeDests) \
    F(cupsAddOption) \
    F(cupsFreeOptions) \
    F(cupsCreateJob) \
    F(cupsStartDocument) \
    F(cupsWriteRequestData) \
    F(cupsFinishDocument) \
    F(cupsLastErrorString)
// clang-format on

/// The print service's library is loaded when printers are first asked for: it brings some thirty further libraries
/// along, which most runs would load for nothing.
struct CupsLibrary {
    bool loaded = false;  ///< without it no function may be called
// The function list is expanded once here for the members and once in loadCups for the binding, so
// a function added to the list gets both. decltype takes the pointer's type from the CUPS header
// without calling or linking the function.
#define TUVAK_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
    TUVAK_CUPS_FUNCTIONS(TUVAK_CUPS_MEMBER)
#undef TUVAK_CUPS_MEMBER
};

CupsLibrary loadCups() {
    SystemLibrary system("libcups.so.2");
    CupsLibrary library;
#define TUVAK_CUPS_BIND(name) system.bind(library.name, #name);
    TUVAK_CUPS_FUNCTIONS(TUVAK_CUPS_BIND)
#undef TUVAK_CUPS_BIND
    library.loaded = system.complete();
    return library;
}

const CupsLibrary& cups() {
    // The first call loads the library and later calls reuse the result, a failed load included,
    // so it is not tried again in this process.
    static const CupsLibrary library = loadCups();
    return library;
}

constexpr std::string_view kNoPrintService = "the print service cannot be loaded";

std::string optionOf(const cups_dest_t& dest, const char* name) {
    const char* value = cups().cupsGetOption(name, dest.num_options, dest.options);
    return value ? value : "";
}

}  // namespace

std::vector<PrinterInfo> listPrinters() {
    if (!cups().loaded) return {};
    cups_dest_t* dests = nullptr;
    const int count = cups().cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<PrinterInfo> printers;
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& dest = dests[i];
        // A destination with an instance name is a saved set of options for a queue, not a further
        // printer.
        if (dest.instance) continue;
        constexpr std::string_view kLandscape = "4";
        printers.push_back({dest.name, optionOf(dest, "printer-make-and-model"),
                            optionOf(dest, "orientation-requested") == kLandscape, optionOf(dest, "media"),
                            dest.is_default != 0});
    }
    // The entries already hold their own copies of the strings, so the list can be freed here.
    cups().cupsFreeDests(count, dests);
    return printers;
}

namespace {

bool printDocument(std::string_view printer, std::string_view title, std::string_view document, const char* format,
                   int copies, std::string& failure) {
    if (!cups().loaded) {
        failure = kNoPrintService;
        return false;
    }
    // A string_view need not end in a null character, which the C functions rely on, so both texts
    // are copied.
    const std::string queue(printer);
    const std::string name(title);
    cups_option_t* options = nullptr;
    int optionCount = 0;
    // For one copy or fewer no option is added, and the job is created with a count of 0 and a
    // null list.
    if (copies > 1) optionCount = cups().cupsAddOption("copies", std::to_string(copies).c_str(), optionCount, &options);
    const int job = cups().cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), name.c_str(), optionCount, options);
    bool sent = job > 0;
    if (sent) {
        sent = cups().cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, name.c_str(), format, 1) ==
               HTTP_STATUS_CONTINUE;
        sent = sent &&
               cups().cupsWriteRequestData(CUPS_HTTP_DEFAULT, document.data(), document.size()) == HTTP_STATUS_CONTINUE;
        // The finish call stands before "&& sent" so that it runs even when starting or writing
        // failed; the earlier failure still decides the result.
        sent = cups().cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str()) == IPP_STATUS_OK && sent;
    }
    cups().cupsFreeOptions(optionCount, options);
    if (!sent) failure = cups().cupsLastErrorString();
    return sent;
}

}  // namespace

bool printPdfDocument(std::string_view printer, std::string_view title, std::string_view document, int copies,
                      std::string& failure) {
    return printDocument(printer, title, document, CUPS_FORMAT_PDF, copies, failure);
}

bool printRawDocument(std::string_view printer, std::string_view title, std::string_view bytes, std::string& failure) {
    return printDocument(printer, title, bytes, CUPS_FORMAT_RAW, 1, failure);
}

}  // namespace tuvak::host
