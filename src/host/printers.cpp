#include "host/printers.h"

#include <cups/cups.h>

namespace tuvak::host {
namespace {

std::string optionOf(const cups_dest_t& dest, const char* name) {
    const char* value = cupsGetOption(name, dest.num_options, dest.options);
    return value ? value : "";
}

}  // namespace

std::vector<PrinterInfo> listPrinters() {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<PrinterInfo> printers;
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& dest = dests[i];
        if (dest.instance) continue;
        constexpr std::string_view kLandscape = "4";
        printers.push_back({dest.name, optionOf(dest, "printer-make-and-model"),
                            optionOf(dest, "orientation-requested") == kLandscape, optionOf(dest, "media"),
                            dest.is_default != 0});
    }
    cupsFreeDests(count, dests);
    return printers;
}

namespace {

bool printDocument(std::string_view printer, std::string_view title, std::string_view document, const char* format,
                   int copies, std::string& failure) {
    const std::string queue(printer);
    const std::string name(title);
    cups_option_t* options = nullptr;
    int optionCount = 0;
    if (copies > 1) optionCount = cupsAddOption("copies", std::to_string(copies).c_str(), optionCount, &options);
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), name.c_str(), optionCount, options);
    bool sent = job > 0;
    if (sent) {
        sent =
            cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, name.c_str(), format, 1) == HTTP_STATUS_CONTINUE;
        sent =
            sent && cupsWriteRequestData(CUPS_HTTP_DEFAULT, document.data(), document.size()) == HTTP_STATUS_CONTINUE;
        sent = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str()) == IPP_STATUS_OK && sent;
    }
    cupsFreeOptions(optionCount, options);
    if (!sent) failure = cupsLastErrorString();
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
