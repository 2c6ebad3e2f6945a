/*
 * Works out the page range and walks small forms across the paper, with FormTiling holding the
 * current cell and whether a page is open. For each form the calls go in order: formNeedsNewPage,
 * placeForm, then advanceForm, whose true result closes the page and makes the next
 * formNeedsNewPage true. Cells, margins and metrics must all be in printer pixels by then.
 */
#include "printing/print_job_layout.h"

#include <algorithm>

PageRange choosePageRange(bool pagesChosen, int from, int to, int documentPages) {
    PageRange range;
    if (pagesChosen) {
        // A number above the limit takes the other end's value: 3 to 65535 becomes 3 to 3, and
        // 65535 to 5 becomes 5 to 5.
        range.from = from > kMaxPrintPage ? to : from;
        range.to = to > kMaxPrintPage ? range.from : to;
        if (range.from == 0)
            range.from = 1;
    } else if (documentPages > 0)
        range.to = documentPages;
    // Only the end is capped, so 8 to 9 in a document of 5 pages comes out as 8 to 5, with from
    // above to.
    if (documentPages > 0)
        range.to = std::min(range.to, documentPages);
    return range;
}

PageMargins scaleMargins(const PageMargins& twips, const PrinterMetrics& metrics) {
    return {twipsToDevice(twips.left, metrics.pixelsPerInchX),
            twipsToDevice(twips.right, metrics.pixelsPerInchX),
            twipsToDevice(twips.top, metrics.pixelsPerInchY),
            twipsToDevice(twips.bottom, metrics.pixelsPerInchY)};
}

FormTiling makeFormTiling(int32_t formWidthTwips, int32_t formHeightTwips,
                          const PrinterMetrics& metrics) {
    FormTiling tiling;
    if (formWidthTwips >= 1 && formHeightTwips >= 1) {
        tiling.cellWidth = twipsToDevice(formWidthTwips, metrics.pixelsPerInchX);
        tiling.cellHeight = twipsToDevice(formHeightTwips, metrics.pixelsPerInchY);
    }
    return tiling;
}

bool formNeedsNewPage(const FormTiling& tiling) {
    return !tiling.tiled() || !tiling.pageOpen;
}

DevicePoint placeForm(FormTiling& tiling, const PrinterMetrics& metrics,
                      const PageMargins& margins) {
    if (!tiling.pageOpen) {
        tiling.cellX = 0;
        tiling.cellY = 0;
        tiling.pageOpen = true;
    }
    // A smaller window origin moves the drawing right and down: offset 0, cell 600 and margin 100
    // give -700, which puts template x 0 at pixel 700.
    return {metrics.offsetX - tiling.cellX - margins.left,
            metrics.offsetY - tiling.cellY - margins.top};
}

bool advanceForm(FormTiling& tiling, const PrinterMetrics& metrics, const PageMargins& margins) {
    if (tiling.tiled()) {
        int32_t usableHeight = metrics.physicalHeight - margins.top - margins.bottom;
        int32_t usableWidth = metrics.physicalWidth - margins.left - margins.right;
        // Twice the height covers the current cell and the one below it. With cells of 1000 in
        // 3000 usable pixels, cellY goes 0, 1000, 2000 and then the column is full.
        if (tiling.cellY + 2 * tiling.cellHeight <= usableHeight) {
            tiling.cellY += tiling.cellHeight;
            return false;
        }
        if (tiling.cellX + 2 * tiling.cellWidth <= usableWidth) {
            tiling.cellX += tiling.cellWidth;
            tiling.cellY = 0;
            return false;
        }
    }
    tiling.cellX = 0;
    tiling.cellY = 0;
    tiling.pageOpen = false;
    return true;
}

std::string formatPrintProgress(const std::string& title, const std::string& device,
                                const std::string& port) {
    std::string text = "'" + title + "' on " + device + " on " + port;
    if (text.size() > 255)
        text.resize(255);
    return text;
}
