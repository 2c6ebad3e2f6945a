/*
 * Checks that a printer entry of the form "device,driver,port" is split into its three names, and
 * that nothing is returned unless all three are there.
 */
#include "printing/default_printer.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseDeviceEntry, TakesDeviceDriverAndPort) {
    std::optional<PrinterName> printer = parseDeviceEntry("VellPDF,wineps.drv,CUPS:VellPDF");
    ASSERT_TRUE(printer);
    EXPECT_EQ("VellPDF", printer->device);
    EXPECT_EQ("wineps.drv", printer->driver);
    EXPECT_EQ("CUPS:VellPDF", printer->port);
    // Blanks separate driver and port as well; the device keeps its own.
    printer = parseDeviceEntry("Office Laser,winspool Ne01:");
    // Stops the test here on a refusal, since the lines below dereference the optional.
    ASSERT_TRUE(printer);
    EXPECT_EQ("Office Laser", printer->device);
    EXPECT_EQ("winspool", printer->driver);
    EXPECT_EQ("Ne01:", printer->port);
}

// The entries leave out each piece in turn, as with ",wineps.drv,LPT1:" for the device.
TEST(ParseDeviceEntry, RefusesAnEntryWithAPieceMissing) {
    for (const char* entry :
         {",,,", "", "VellPDF", "VellPDF,wineps.drv", "VellPDF,wineps.drv,", ",wineps.drv,LPT1:"})
        EXPECT_FALSE(parseDeviceEntry(entry)) << entry;
}

} // namespace
