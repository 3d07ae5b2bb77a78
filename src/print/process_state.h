#pragma once

#include <mutex>

#include "host/process_part.h"
#include "print/pdf_security.h"
#include "print/print_job.h"

// What the print floor keeps once for the whole process, shared by all threads, in one struct. Each module's part is
// a type of its own, known to that module alone, and guarded by a lock of its own; the rest of the floor's state
// belongs to a thread (`printThread()`) or is constant.

namespace tuvak::inline print {

class PrinterPort;
struct PdfFonts;
struct PdfSecurity;
struct PrinterChoice;
struct LoadedDriver;

struct PrintProcess {
    /// The driver of the printer, as read from its file.
    host::ProcessPart<LoadedDriver> driver;
    /// The system's printer chosen for jobs, and the printers listed.
    host::ProcessPart<PrinterChoice> printerChoice;
    /// The port of a printer spoken to directly, and the lock of the job that writes to it.
    host::ProcessPart<PrinterPort> port;
    std::mutex portLock;
    /// The fonts of documents, each read when a document first needs it.
    host::ProcessPart<PdfFonts> pdfFonts;
    /// The passwords and the signature that the next documents get.
    host::ProcessPart<PdfSecurity> pdfSecurity;
    /// What the floors above put in: the signer of documents, and the maker of devices for print jobs.
    host::ProcessPart<PdfSigner> pdfSigner;
    host::ProcessPart<PrintDeviceFactory> deviceFactory;
};

namespace detail {
inline constinit PrintProcess printProcess;
}  // namespace detail

/// The print floor's state of the process.
inline PrintProcess& printProcess() { return detail::printProcess; }

}  // namespace tuvak::inline print
