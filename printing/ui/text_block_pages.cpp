/*
 * Breaks a text into pages and sends them to a print job, shared or its own. Each copy gets a
 * fresh TextBlockPages, whose position and style carry over from page to page, so pages must be
 * laid out in order, even those before the wanted range.
 */
#include "printing/ui/text_block_pages.h"

#include "core/host.h"
#include "dialogs/ui/text_block_drawing.h"
#include "printing/text_page_area.h"
#include "printing/ui/print_job.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

TextBlockPages::TextBlockPages(std::string text, const TextStyle& style)
    : text_(std::move(text)), style_(style) {
    if (style_.size == 0) {
        setFaceName(style_, "Times New Roman");
        // In twentieths of a point: 240 / 20 = 12 points.
        style_.size = 240;
    }
}

void TextBlockPages::goTo(const Mark& mark) {
    // A mark beyond the end is pulled back to it, since substr in nextPage would throw for a
    // larger position.
    position_ = std::min(mark.position, text_.size());
    style_ = mark.style;
}

bool TextBlockPages::nextPage(HDC dc, const RECT& area, bool render) {
    POINT start{area.left, area.top};
    // A page starting right after a line break opens a new paragraph; any other start but the very
    // first continues one.
    const bool continuing = position_ > 0 && text_[position_ - 1] != '\n';
    const std::optional<std::size_t> laid =
        drawTextBlock(dc, true, std::string_view(text_).substr(position_), style_, continuing,
                      render, area, &start, &style_);
    // Without progress the caller would lay out the same text again on every remaining page.
    if (!laid || *laid == 0)
        return false;
    position_ += *laid;
    return true;
}

bool printTextPages(PrintJob& job, const std::string& text, const PageFormat& format,
                    PageRange range) {
    HDC dc = job.getDC();
    const PrinterMetrics& metrics = job.metrics();
    const TextBlockRect page = textPageArea(format, metrics.pixelsPerInchX, metrics.pixelsPerInchY,
                                            metrics.physicalWidth, metrics.physicalHeight);
    // The printer's origin is the printable area's corner, not the paper's.
    const RECT area{page.left - metrics.offsetX, page.top - metrics.offsetY,
                    page.right - metrics.offsetX, page.bottom - metrics.offsetY};
    TextBlockPages pages(text, format.style);
    // For a range of 3 to 4, pages 1 and 2 are only measured and the loop ends after page 4.
    for (int page = 1; page <= range.to && !pages.atEnd(); ++page) {
        const bool render = page >= range.from;
        if (render) {
            job.showPrintingPage();
            if (!job.startPage())
                return false;
        }
        const bool took = pages.nextPage(dc, area, render);
        // Ended before the result is looked at, so a started page is closed even when it took no
        // text.
        if (render && (!job.endPage() || job.cancelled()))
            return false;
        if (!took)
            break;
    }
    return true;
}

int printFormattedText(HWND window, const std::string& title, const std::string& text,
                       const PageFormat& format, bool landscape, PrintJob* sharedJob) {
    std::optional<PrintJob> own;
    PrintJob& job = sharedJob ? *sharedJob : own.emplace(window);
    if (job.needsSetup() && !job.setup(landscape, 0, {}))
        return 0;
    bool printed = job.documentStarted() || job.startDocument(title);
    for (int copy = 0; printed && copy < job.copies(); ++copy)
        printed = printTextPages(job, text, format, job.pageRange());
    // endJob comes first in the expression so that it runs even when printing has failed.
    if (own)
        printed = job.endJob() && printed;
    if (!printed && !job.cancelled())
        showMessage("Could not print %s", title.c_str());
    return printed ? 1 : 0;
}
