#pragma once
// The arithmetic of a print job: which pages print, where each form of a
// template falls on the paper, and what the progress dialog says.

#include "printing/device_point.h"
#include "printing/printer_metrics.h"

#include <cstdint>
#include <string>

// The highest page number a print dialog range may name; above it a number
// stands for "not given".
constexpr int kMaxPrintPage = 65534;
// The range of a document whose page count is not known beforehand.
constexpr int kOpenEndedLastPage = 32767;

struct PageRange {
    int from = 1;
    int to = kOpenEndedLastPage;
};

// The range the user chose in the print dialog, or the whole document. A
// document page count of 0 means it is not known; a known count also caps a
// chosen range.
PageRange choosePageRange(bool pagesChosen, int from, int to, int documentPages);

struct PageMargins {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

// Twips to the printer's pixels: left and right by its horizontal
// resolution, top and bottom by its vertical one.
PageMargins scaleMargins(const PageMargins& twips, const PrinterMetrics& metrics);

// Several small forms on one sheet of paper: filled top to bottom, then
// column by column.
struct FormTiling {
    int32_t cellWidth = 0; // printer pixels; 0: every form is a page
    int32_t cellHeight = 0;
    int32_t cellX = 0;
    int32_t cellY = 0;
    bool pageOpen = false;

    bool tiled() const { return cellWidth > 0 && cellHeight > 0; }
};

// The cell of a form of the given size in twips at the printer's resolution;
// no tiling when the template has no form size.
FormTiling makeFormTiling(int32_t formWidthTwips, int32_t formHeightTwips,
                          const PrinterMetrics& metrics);

// True when the next form needs a printer page started first.
bool formNeedsNewPage(const FormTiling& tiling);

// Marks the page open (a fresh sheet starts at the first cell) and gives the
// window origin that puts template point (0, 0) at the form's corner: the
// printing offset less the cell offset and the margin.
DevicePoint placeForm(FormTiling& tiling, const PrinterMetrics& metrics,
                      const PageMargins& margins);

// Moves to the next cell: down while it fits the page less the top and
// bottom margins, else to the top of the next column while that fits the
// width less the side margins. True when the sheet is full (or there is no
// tiling): the printer page is to end, and the next form starts a new one.
bool advanceForm(FormTiling& tiling, const PrinterMetrics& metrics, const PageMargins& margins);

// The progress dialog's "'%s' on %s on %s", at most 255 characters.
std::string formatPrintProgress(const std::string& title, const std::string& device,
                                const std::string& port);
