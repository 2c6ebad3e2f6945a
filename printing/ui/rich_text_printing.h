#pragma once
// Printing rich text: the rich-edit control formats and draws its own text
// page by page into the page less its margins; each page can carry a footer
// with the document's name, the date and the page number.

#include "printing/page_format.h"
#include "printing/print_job_layout.h"
#include "printing/printer_metrics.h"

#include <windows.h>

#include <string>

class PrintJob;

// The rectangle the text fills, in twips from the printable area's corner:
// the paper less the margins.
RECT richTextPrintRect(const PrinterMetrics& metrics, const PageFormat& format);

// "Arial", bold, 6 points, for the device; the caller deletes it.
HFONT createFooterFont(HDC dc);

// "%s: printed %s, Page %d", right-aligned on one line a quarter inch below
// the print rectangle (twips, as richTextPrintRect gives it).
void drawPageFooter(const std::string& name, HDC dc, HFONT font, const RECT& printRect,
                    int pageNumber);

// Prints the control's text into the job for the page range: the pages
// before it are measured only. Pages are numbered on from pageNumber, which
// receives the last one. False when a printer call failed.
bool printRichEditPages(PrintJob& job, HWND richEdit, const std::string& name,
                        const PageFormat& format, PageRange range, int& pageNumber);

// How many pages the control's text fills in the job's printer and the
// format (measured only).
int countRichEditPages(PrintJob& job, HWND richEdit, const PageFormat& format);

// Prints the control's text in a print job of its own: the print dialog,
// the progress dialog, footers when the format shows them. 1 printed, 0 not
// (after "Could not print %s", or quietly when the user cancelled).
int printRichEditText(HWND owner, HWND richEdit, const std::string& documentName,
                      const PageFormat& format);
