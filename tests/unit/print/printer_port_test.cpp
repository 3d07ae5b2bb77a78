/*
 * Checks that the mask's bits are taken out of a printer status of 0x90, and which statuses let a
 * job print.
 */
#include "print/printer_port.h"

#include <gtest/gtest.h>

namespace tuvak {
namespace {

TEST(PrinterStatus, TheMaskDecidesWhatTheStatusServiceReports) {
    // mask, status of function 3, whether it lets a job print
    const struct {
        int mask;
        int status;
        bool ready;
    } cases[]{{255, 0, true}, {0, 0x90, true}, {0x10, 0x80, false}, {0x80, 0x10, true}};
    // Mask 0x10 leaves 0x80, which is not ready; mask 0x80 leaves 0x10, which is.
    for (const auto& [mask, status, ready] : cases) {
        EXPECT_EQ(printerStatus(3, mask), status) << mask;
        EXPECT_EQ(isReadyStatus(printerStatus(3, mask)), ready) << mask;
    }
    EXPECT_EQ(printerStatus(2, 0), 0x90);
    for (const int status : {0x01, 0x08, 0x20, 0x29, 0x80, 2}) EXPECT_FALSE(isReadyStatus(status)) << status;
}

}  // namespace
}  // namespace tuvak
