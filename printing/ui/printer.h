#pragma once
// The printer the program prints to: the Windows default printer, read from
// the profile, and device contexts for it in portrait or landscape.

#include "printing/default_printer.h"
#include "printing/printer_metrics.h"

#include <windows.h>
#include <winspool.h>

#include <string>

// Reads the default printer from the "windows" profile section. 1 when one
// is known, else 0 after a message. Called when the frame is created and
// when Windows announces a settings change.
int readDefaultPrinter();

// The printer read last, or the printer of the last successful print;
// empty pieces when none is known.
const PrinterName& defaultPrinter();
void setDefaultPrinter(const PrinterName& printer);

// A device context for the default printer (read from the profile when none
// is known yet), or null with the reason in errorText for the caller to
// show.
HDC createPrinterDC(bool landscape, std::string& errorText);

// The default printer's device mode turned to landscape, in a movable global
// block the caller frees; null with the reason in errorText.
HGLOBAL makeLandscapeDevMode(std::string& errorText);

// The printer's resolution, printable and physical size and printing
// offset; the preview fields are zero.
PrinterMetrics getPrinterMetrics(HDC printerDc);
