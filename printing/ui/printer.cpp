/*
 * Keeps the name of the printer to print to in one variable for the whole process and makes device
 * contexts for it. A successful read of the Windows profile fills it, and a caller may replace it;
 * making a context reads the profile only while the name is incomplete. For landscape, the
 * printer's own device mode is fetched, turned and handed to the new context, while portrait
 * passes none. Failures in making a context go back as text, and only the explicit read shows a
 * message itself.
 */
#include "printing/ui/printer.h"

#include "core/host.h"
#include "core/ui/unique_handle.h"

#include <memory>
#include <optional>

namespace {

PrinterName theDefaultPrinter;

// All three pieces count, because CreateDCA below is given driver, device and port together.
bool defaultPrinterKnown() {
    return !theDefaultPrinter.device.empty() && !theDefaultPrinter.driver.empty() &&
           !theDefaultPrinter.port.empty();
}

struct PrinterCloser {
    void operator()(HANDLE printer) const { ClosePrinter(printer); }
};
using OpenPrinterHandle = std::unique_ptr<void, PrinterCloser>;

std::optional<PrinterName> profilePrinter() {
    char entry[256];
    // With no entry the buffer holds ",,,", separators with empty pieces between them, for the
    // parser to judge.
    GetProfileStringA("windows", "device", ",,,", entry, sizeof entry);
    return parseDeviceEntry(entry);
}

} // namespace

int readDefaultPrinter() {
    std::optional<PrinterName> printer = profilePrinter();
    if (!printer) {
        showMessageCaption(nullptr, "Error", MB_OK | MB_ICONWARNING,
                           "No default printer has been selected. Make sure you select a default "
                           "printer in your Printer Settings.");
        // The printer held before stays in place, since the assignment comes only after this
        // check.
        return 0;
    }
    theDefaultPrinter = *printer;
    return 1;
}

const PrinterName& defaultPrinter() {
    return theDefaultPrinter;
}

void setDefaultPrinter(const PrinterName& printer) {
    theDefaultPrinter = printer;
}

HDC createPrinterDC(bool landscape, std::string& errorText) {
    // The first print or preview finds the printer Windows names, when the
    // program did not read it before.
    if (!defaultPrinterKnown())
        if (std::optional<PrinterName> printer = profilePrinter())
            theDefaultPrinter = *printer;
    if (!defaultPrinterKnown()) {
        errorText = "No default printer has been selected. Make sure you select a default printer "
                    "in your Settings.";
        return nullptr;
    }
    UniqueGlobal devMode;
    if (landscape) {
        devMode.reset(makeLandscapeDevMode(errorText));
        if (!devMode)
            return nullptr;
    }
    // A null mode leaves the driver at its defaults. A movable block has to be locked to get its
    // address, and the lock has to last until CreateDCA has read the mode.
    auto* mode = devMode ? static_cast<DEVMODEA*>(GlobalLock(devMode.get())) : nullptr;
    HDC dc = CreateDCA(theDefaultPrinter.driver.c_str(), theDefaultPrinter.device.c_str(),
                       theDefaultPrinter.port.c_str(), mode);
    if (mode)
        GlobalUnlock(devMode.get());
    if (!dc)
        errorText = "Unable to create DC for " + theDefaultPrinter.driver;
    return dc;
}

HGLOBAL makeLandscapeDevMode(std::string& errorText) {
    HANDLE opened = nullptr;
    if (!OpenPrinterA(const_cast<char*>(theDefaultPrinter.device.c_str()), &opened, nullptr)) {
        errorText = "Unable to open printer.";
        return nullptr;
    }
    // Closes the printer on every return below.
    OpenPrinterHandle printer(opened);
    char* device = const_cast<char*>(theDefaultPrinter.device.c_str());
    // With mode 0 the call only reports the bytes needed, which can exceed sizeof(DEVMODEA)
    // because drivers append private data. Zero or a negative result ends as "No memory".
    LONG size = DocumentPropertiesA(nullptr, opened, device, nullptr, nullptr, 0);
    UniqueGlobal block(size > 0 ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size) : nullptr);
    if (!block) {
        errorText = "No memory";
        return nullptr;
    }
    auto* mode = static_cast<DEVMODEA*>(GlobalLock(block.get()));
    const char* failure = nullptr;
    if (DocumentPropertiesA(nullptr, opened, device, mode, nullptr, DM_OUT_BUFFER) != IDOK)
        failure = "Unable to get printer device mode data.";
    else if (!(mode->dmFields & DM_ORIENTATION))
        failure = "Printer not capable of landscape orientation.";
    else {
        // The driver merges the orientation when the device context is made.
        // Merging it here (DM_IN_BUFFER) would, under Wine, turn the
        // printer's own defaults to landscape for the rest of the process.
        mode->dmOrientation = DMORIENT_LANDSCAPE;
        mode->dmFields |= DM_ORIENTATION;
    }
    GlobalUnlock(block.get());
    if (failure) {
        errorText = failure;
        return nullptr;
    }
    // Ownership passes to the caller here, after the lock is undone.
    return block.release();
}

PrinterMetrics getPrinterMetrics(HDC printerDc) {
    PrinterMetrics metrics;
    metrics.pixelsPerInchX = GetDeviceCaps(printerDc, LOGPIXELSX);
    metrics.pixelsPerInchY = GetDeviceCaps(printerDc, LOGPIXELSY);
    metrics.printableWidth = GetDeviceCaps(printerDc, HORZRES);
    metrics.printableHeight = GetDeviceCaps(printerDc, VERTRES);
    metrics.physicalWidth = GetDeviceCaps(printerDc, PHYSICALWIDTH);
    metrics.physicalHeight = GetDeviceCaps(printerDc, PHYSICALHEIGHT);
    metrics.offsetX = GetDeviceCaps(printerDc, PHYSICALOFFSETX);
    metrics.offsetY = GetDeviceCaps(printerDc, PHYSICALOFFSETY);
    return metrics;
}
