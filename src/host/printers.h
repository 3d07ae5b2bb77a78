#pragma once

// The system's printers, reached through its print service. Having none is normal.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tuvak::host {

struct PrinterInfo {
    std::string name;
    std::string model;  ///< the make and model that the service reports, or empty
    bool landscape = false;
    std::string paper;  ///< the media name, such as "iso_a4_210x297mm", or empty
    bool isDefault = false;
};

/// Every printer that the print service knows; empty when there is no service.
std::vector<PrinterInfo> listPrinters();

/// Hands a finished PDF document to a printer as one job. False with the service's message when it was refused.
[[nodiscard]] bool printPdfDocument(std::string_view printer, std::string_view title, std::string_view document,
                                    int copies, std::string& failure);

/// Hands bytes that are already in the printer's own language to a printer as one job.
[[nodiscard]] bool printRawDocument(std::string_view printer, std::string_view title, std::string_view bytes,
                                    std::string& failure);

}  // namespace tuvak::host
