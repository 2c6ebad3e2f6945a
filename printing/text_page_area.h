#pragma once
// Where text pages put their text: the paper less a page format's margins.

#include "dialogs/text_block_layout.h"
#include "printing/page_format.h"

// In the device's pixels from the paper's corner: left and right margins
// scaled by the horizontal resolution, top and bottom by the vertical one.
// Margins wider than the page leave a rectangle whose right is left of its
// left, in which no text fits.
TextBlockRect textPageArea(const PageFormat& format, int32_t pixelsPerInchX, int32_t pixelsPerInchY,
                           int32_t pageWidth, int32_t pageHeight);
