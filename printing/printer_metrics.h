#pragma once
// A printer's page in its own pixels, and, for preview, the same page on the
// screen. Template lengths are twips; devices take pixels-per-inch × twips /
// 1440, each axis on its own, with integer division.

#include <cstdint>

struct PrinterMetrics {
    int32_t pixelsPerInchX = 0;
    int32_t pixelsPerInchY = 0;
    int32_t printableWidth = 0;
    int32_t printableHeight = 0;
    int32_t physicalWidth = 0;
    int32_t physicalHeight = 0;
    int32_t offsetX = 0; // the printable area's corner on the paper
    int32_t offsetY = 0;
    // Preview only: the printable rectangle on the screen, the margin drawn
    // around the page (minus the printing offset when printing a template),
    // and the page's size on the screen.
    int32_t screenPrintableLeft = 0;
    int32_t screenPrintableTop = 0;
    int32_t screenPrintableRight = 0;
    int32_t screenPrintableBottom = 0;
    int32_t marginX = 0;
    int32_t marginY = 0;
    int32_t screenPageHeight = 0;
    int32_t screenPageWidth = 0;
};

constexpr int32_t kTwipsPerInch = 1440;

constexpr int32_t twipsToDevice(int32_t twips, int32_t pixelsPerInch) {
    return static_cast<int32_t>(static_cast<int64_t>(pixelsPerInch) * twips / kTwipsPerInch);
}

constexpr int32_t deviceToTwips(int32_t pixels, int32_t pixelsPerInch) {
    return pixelsPerInch > 0
               ? static_cast<int32_t>(static_cast<int64_t>(pixels) * kTwipsPerInch / pixelsPerInch)
               : 0;
}
