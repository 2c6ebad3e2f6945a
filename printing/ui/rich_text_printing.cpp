/*
 * Prints a rich-edit control's text page by page, with optional footers, either as a job of its
 * own or as part of a job already running. The text area is worked out in twips from the printer's
 * metrics and the page format, and the whole text is measured first to find where its pages begin.
 * Pages are then drawn from those starts, by the control itself, from its parsed RTF, or as plain
 * text, in that order of preference. Counting pages uses the same measuring, so it agrees with
 * printing on the same device and format.
 */
#include "printing/ui/rich_text_printing.h"

#include "core/host.h"
#include "filters/filter_variables.h"
#include "printing/ui/print_job.h"
#include "printing/ui/printer.h"
#include "printing/ui/text_block_pages.h"

#include <richedit.h>

#include <algorithm>
#include <ctime>
#include <optional>
#include <string>

namespace {

// At 1440 twips to the inch, 360 are 0.25 inch.
constexpr int kFooterGapTwips = 360;

int toDevice(LONG twips, int pixelsPerInch) {
    return twipsToDevice(twips, pixelsPerInch);
}

std::string todaysDate() {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    if (!local)
        return {};
    // tm_mon counts from 0 and tm_year from 1900, so March 2024 arrives as 2 and 124.
    return formatShortDate(local->tm_mon + 1, local->tm_mday, local->tm_year + 1900);
}

std::string controlText(HWND richEdit) {
    GETTEXTLENGTHEX length{GTL_USECRLF | GTL_NUMCHARS, CP_ACP};
    const auto size = static_cast<std::size_t>(
        SendMessageA(richEdit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
    // GTL_NUMCHARS counts characters, and one can take two bytes in a double-byte ANSI code page;
    // the extra byte is for the terminating NUL.
    std::string text(size * 2 + 1, '\0');
    GETTEXTEX request{static_cast<DWORD>(text.size()), GT_USECRLF, CP_ACP, nullptr, nullptr};
    const auto copied = static_cast<std::size_t>(
        SendMessageA(richEdit, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&request),
                     reinterpret_cast<LPARAM>(text.data())));
    text.resize(std::min(copied, text.size()));
    return text;
}

LONG textLength(HWND richEdit) {
    // Unlike in controlText, line breaks are not counted as CR LF, since this length bounds
    // positions in the control's own text.
    GETTEXTLENGTHEX length{GTL_DEFAULT, CP_ACP};
    return static_cast<LONG>(
        SendMessageA(richEdit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
}

} // namespace

RECT richTextPrintRect(const PrinterMetrics& metrics, const PageFormat& format) {
    // On paper 5100 pixels wide at 600 per inch, width is 12240 twips; with an offset of 150
    // pixels (360 twips) and margins of 1440, left is 1080 and right 10440. The offset is
    // subtracted because a printer context's origin is the printable area's corner, not the
    // paper's.
    const LONG width = deviceToTwips(metrics.physicalWidth, metrics.pixelsPerInchX);
    const LONG height = deviceToTwips(metrics.physicalHeight, metrics.pixelsPerInchY);
    const LONG offsetX = deviceToTwips(metrics.offsetX, metrics.pixelsPerInchX);
    const LONG offsetY = deviceToTwips(metrics.offsetY, metrics.pixelsPerInchY);
    return {format.leftMargin - offsetX, format.topMargin - offsetY,
            width - format.rightMargin - offsetX, height - format.bottomMargin - offsetY};
}

HFONT createFooterFont(HDC dc) {
    LOGFONTA font{};
    // 120 twips are 6 points; at 600 pixels per inch this gives 600 * 120 / 1440 = 50.
    font.lfHeight = -(GetDeviceCaps(dc, LOGPIXELSY) * 120 / kTwipsPerInch);
    font.lfWeight = FW_BOLD;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    lstrcpynA(font.lfFaceName, "Arial", LF_FACESIZE);
    return CreateFontIndirectA(&font);
}

void drawPageFooter(const std::string& name, HDC dc, HFONT font, const RECT& printRect,
                    int pageNumber) {
    const std::string date = todaysDate();
    char text[512];
    if (!date.empty())
        snprintf(text, sizeof text, "%s: printed %s, Page %d", name.c_str(), date.c_str(),
                 pageNumber);
    else
        snprintf(text, sizeof text, "%s: Page %d", name.c_str(), pageNumber);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    const int perInchX = GetDeviceCaps(dc, LOGPIXELSX);
    const int perInchY = GetDeviceCaps(dc, LOGPIXELSY);
    RECT box{toDevice(printRect.left, perInchX),
             toDevice(printRect.bottom + kFooterGapTwips, perInchY),
             toDevice(printRect.right, perInchX), 0};
    box.bottom = box.top + metrics.tmHeight;
    SetBkMode(dc, TRANSPARENT);
    // DT_NOPREFIX prints an ampersand in the name as it stands instead of underlining the next
    // letter.
    DrawTextA(dc, text, -1, &box, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX | DT_TOP);
    SelectObject(dc, previous);
}

// Finds the page starts by measuring, drawing nothing. With 5000 characters and answers of 2100,
// 4300 and 5000 from the control, starts_ becomes 0, 2100, 4300 and the third answer ends the
// loop. An empty text skips the fallback test, since an answer of 0 then says nothing about what
// the control can do, and it still gets its one page.
RichEditPages::RichEditPages(HWND richEdit, HDC dc, const RECT& twipsArea, const TextStyle& style)
    : richEdit_(richEdit), twipsArea_(twipsArea), length_(textLength(richEdit)) {
    FORMATRANGE range = formatRange(dc, 0);
    // Wine's control answers EM_FORMATRANGE with 0: then the program lays
    // the formatted text out itself, and only a text whose RTF it cannot
    // take prints plain.
    if (length_ > 0 &&
        SendMessageA(richEdit_, EM_FORMATRANGE, FALSE, reinterpret_cast<LPARAM>(&range)) <= 0) {
        drawn_ = DrawnRichText::layOut(richEdit_, dc, deviceArea(dc),
                                       style.faceName[0] ? style.faceName : "Times New Roman");
        if (drawn_)
            return;
        plain_.emplace(controlText(richEdit_), style);
    }
    for (;;) {
        if (plain_) {
            // The mark is taken before nextPage moves on, so that draw can return to the page's
            // beginning.
            starts_.push_back({0, plain_->mark()});
            if (!plain_->nextPage(dc, deviceArea(dc), false) || plain_->atEnd())
                break;
        } else {
            const LONG position = starts_.empty() ? 0 : nextPosition_;
            starts_.push_back({position, {}});
            range = formatRange(dc, position);
            nextPosition_ = static_cast<LONG>(
                SendMessageA(richEdit_, EM_FORMATRANGE, FALSE, reinterpret_cast<LPARAM>(&range)));
            // A page that takes nothing would come again without end.
            if (nextPosition_ <= position || nextPosition_ >= length_)
                break;
        }
    }
    // A null range makes the control drop the measurements it cached for this device.
    SendMessageA(richEdit_, EM_FORMATRANGE, FALSE, 0);
}

FORMATRANGE RichEditPages::formatRange(HDC dc, LONG from) const {
    FORMATRANGE range{};
    range.hdc = dc;
    range.hdcTarget = dc;
    range.rc = twipsArea_;
    range.rcPage = twipsArea_;
    range.chrg = {from, length_};
    return range;
}

// EM_FORMATRANGE takes twips, but the program's own layouts work in device pixels.
RECT RichEditPages::deviceArea(HDC dc) const {
    const int perInchX = GetDeviceCaps(dc, LOGPIXELSX);
    const int perInchY = GetDeviceCaps(dc, LOGPIXELSY);
    return {toDevice(twipsArea_.left, perInchX), toDevice(twipsArea_.top, perInchY),
            toDevice(twipsArea_.right, perInchX), toDevice(twipsArea_.bottom, perInchY)};
}

void RichEditPages::draw(HDC dc, int page) {
    if (page < 1 || page > count())
        return;
    if (drawn_) {
        drawn_->draw(dc, page);
        return;
    }
    const Start& start = starts_[static_cast<std::size_t>(page - 1)];
    if (plain_) {
        plain_->goTo(start.mark);
        plain_->nextPage(dc, deviceArea(dc), true);
        return;
    }
    // Only the start is stored, so here the control must still exist and hold the text that was
    // measured.
    FORMATRANGE range = formatRange(dc, start.position);
    SendMessageA(richEdit_, EM_FORMATRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    SendMessageA(richEdit_, EM_FORMATRANGE, FALSE, 0);
}

bool printRichEditPages(PrintJob& job, HWND richEdit, const std::string& name,
                        const PageFormat& format, PageRange range, int& pageNumber) {
    HDC dc = job.getDC();
    const RECT area = richTextPrintRect(job.metrics(), format);
    RichEditPages pages(richEdit, dc, area, format.style);
    HFONT footerFont = format.showFooters ? createFooterFont(dc) : nullptr;
    const int first = pageNumber;
    bool printed = true;
    for (int page = 1; page <= pages.count() && pageNumber < range.to; ++page) {
        // Counting goes on from the caller's number: after 4 earlier pages and with a range of 6
        // to 7, page 1 becomes 5 and is skipped, pages 2 and 3 print as 6 and 7, and the loop
        // stops at range.to.
        pageNumber = first + page;
        if (pageNumber < range.from)
            continue;
        job.showPrintingPage();
        if (!job.startPage()) {
            printed = false;
            break;
        }
        pages.draw(dc, page);
        if (footerFont)
            drawPageFooter(name, dc, footerFont, area, pageNumber);
        // endPage runs first, so the page is closed even when the user has cancelled.
        if (!job.endPage() || job.cancelled()) {
            printed = false;
            break;
        }
    }
    // Failures above leave by break, not return, so the font is freed on those paths too.
    if (footerFont)
        DeleteObject(footerFont);
    return printed;
}

int countRichEditPages(HWND richEdit, HDC dc, const PageFormat& format) {
    return RichEditPages(richEdit, dc, richTextPrintRect(getPrinterMetrics(dc), format),
                         format.style)
        .count();
}

int printRichEditText(HWND owner, HWND richEdit, const std::string& documentName,
                      const PageFormat& format) {
    PrintJob job(owner);
    // The page count is given as 0 because the text is not laid out before the dialog.
    if (!job.setup(false, 0, {}))
        return 0;
    bool printed = job.startDocument(documentName);
    for (int copy = 0; printed && copy < job.copies(); ++copy) {
        int pageNumber = 0;
        printed =
            printRichEditPages(job, richEdit, documentName, format, job.pageRange(), pageNumber);
    }
    // endJob comes first in the condition, so it is called even after a page has failed.
    printed = job.endJob() && printed;
    if (!printed && !job.cancelled())
        showMessage("Could not print %s", documentName.c_str());
    return printed ? 1 : 0;
}
