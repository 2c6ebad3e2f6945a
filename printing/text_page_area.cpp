/*
 * Converts a page format's margins to pixels and takes them off the paper.
 */
#include "printing/text_page_area.h"

#include "printing/printer_metrics.h"

TextBlockRect textPageArea(const PageFormat& format, int32_t pixelsPerInchX, int32_t pixelsPerInchY,
                           int32_t pageWidth, int32_t pageHeight) {
    // At 600 pixels per inch, 1080 twips are 450 pixels.
    return {twipsToDevice(format.leftMargin, pixelsPerInchX),
            twipsToDevice(format.topMargin, pixelsPerInchY),
            pageWidth - twipsToDevice(format.rightMargin, pixelsPerInchX),
            pageHeight - twipsToDevice(format.bottomMargin, pixelsPerInchY)};
}
