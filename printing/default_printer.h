#pragma once
// The printer the program prints to unless the user picks another: the
// device, driver and port of the Windows "device" profile entry, replaced by
// the printer of the last successful print.

#include <optional>
#include <string>
#include <string_view>

struct PrinterName {
    std::string device;
    std::string driver;
    std::string port;
};

// "device,driver,port": the device up to the first comma, then the driver
// and the port separated by commas or blanks. Nothing when a piece is missing.
std::optional<PrinterName> parseDeviceEntry(std::string_view entry);
