#include "printing/ui/rich_text_printing.h"

#include "core/messages.h"
#include "filters/filter_variables.h"
#include "printing/ui/print_job.h"
#include "printing/ui/text_block_pages.h"

#include <richedit.h>

#include <algorithm>
#include <ctime>
#include <optional>
#include <string>

namespace {

constexpr int kFooterGapTwips = 360;

int toDevice(LONG twips, int pixelsPerInch) {
    return twipsToDevice(twips, pixelsPerInch);
}

std::string todaysDate() {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    if (!local)
        return {};
    return formatShortDate(local->tm_mon + 1, local->tm_mday, local->tm_year + 1900);
}

std::string controlText(HWND richEdit) {
    GETTEXTLENGTHEX length{GTL_USECRLF | GTL_NUMCHARS, CP_ACP};
    const auto size = static_cast<std::size_t>(
        SendMessageA(richEdit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
    std::string text(size * 2 + 1, '\0');
    GETTEXTEX request{static_cast<DWORD>(text.size()), GT_USECRLF, CP_ACP, nullptr, nullptr};
    const auto copied = static_cast<std::size_t>(
        SendMessageA(richEdit, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&request),
                     reinterpret_cast<LPARAM>(text.data())));
    text.resize(std::min(copied, text.size()));
    return text;
}

LONG textLength(HWND richEdit) {
    GETTEXTLENGTHEX length{GTL_DEFAULT, CP_ACP};
    return static_cast<LONG>(
        SendMessageA(richEdit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
}

} // namespace

RECT richTextPrintRect(const PrinterMetrics& metrics, const PageFormat& format) {
    const LONG width = deviceToTwips(metrics.physicalWidth, metrics.pixelsPerInchX);
    const LONG height = deviceToTwips(metrics.physicalHeight, metrics.pixelsPerInchY);
    const LONG offsetX = deviceToTwips(metrics.offsetX, metrics.pixelsPerInchX);
    const LONG offsetY = deviceToTwips(metrics.offsetY, metrics.pixelsPerInchY);
    return {format.leftMargin - offsetX, format.topMargin - offsetY,
            width - format.rightMargin - offsetX, height - format.bottomMargin - offsetY};
}

HFONT createFooterFont(HDC dc) {
    LOGFONTA font{};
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
    DrawTextA(dc, text, -1, &box, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX | DT_TOP);
    SelectObject(dc, previous);
}

bool printRichEditPages(PrintJob& job, HWND richEdit, const std::string& name,
                        const PageFormat& format, PageRange range, int& pageNumber) {
    HDC dc = job.getDC();
    FORMATRANGE pages{};
    pages.hdc = dc;
    pages.hdcTarget = dc;
    pages.rc = richTextPrintRect(job.metrics(), format);
    pages.rcPage = pages.rc;
    HFONT footerFont = format.showFooters ? createFooterFont(dc) : nullptr;
    const LONG length = textLength(richEdit);
    LONG position = 0;
    pages.chrg = {0, length};
    // Wine's control answers EM_FORMATRANGE with 0: then the program lays the
    // words and paragraphs out itself, without the control's character
    // formatting.
    std::optional<TextBlockPages> plain;
    if (length > 0 &&
        SendMessageA(richEdit, EM_FORMATRANGE, FALSE, reinterpret_cast<LPARAM>(&pages)) <= 0)
        plain.emplace(controlText(richEdit), format.style);
    bool printed = true;
    while (pageNumber < range.to) {
        ++pageNumber;
        const bool render = pageNumber >= range.from;
        if (render) {
            job.showPrintingPage();
            if (!job.startPage()) {
                printed = false;
                break;
            }
        }
        LONG next = position;
        bool more = false;
        if (plain) {
            const int perInchX = GetDeviceCaps(dc, LOGPIXELSX);
            const int perInchY = GetDeviceCaps(dc, LOGPIXELSY);
            const RECT area{toDevice(pages.rc.left, perInchX), toDevice(pages.rc.top, perInchY),
                            toDevice(pages.rc.right, perInchX),
                            toDevice(pages.rc.bottom, perInchY)};
            more = plain->nextPage(dc, area, render) && !plain->atEnd();
        } else {
            pages.chrg = {position, length};
            next = static_cast<LONG>(
                SendMessageA(richEdit, EM_FORMATRANGE, render, reinterpret_cast<LPARAM>(&pages)));
            // A page that takes nothing would come again without end.
            more = next > position && next < length;
        }
        if (render) {
            if (footerFont)
                drawPageFooter(name, dc, footerFont, pages.rc, pageNumber);
            if (!job.endPage() || job.cancelled()) {
                printed = false;
                break;
            }
        }
        if (!more)
            break;
        position = next;
    }
    SendMessageA(richEdit, EM_FORMATRANGE, FALSE, 0);
    if (footerFont)
        DeleteObject(footerFont);
    return printed;
}

int countRichEditPages(PrintJob& job, HWND richEdit, const PageFormat& format) {
    int pages = 0;
    // A range that starts after the last page draws nothing.
    printRichEditPages(job, richEdit, std::string(), format,
                       {kOpenEndedLastPage + 1, kOpenEndedLastPage}, pages);
    return pages;
}

int printRichEditText(HWND owner, HWND richEdit, const std::string& documentName,
                      const PageFormat& format) {
    PrintJob job(owner);
    if (!job.setup(false, 0, {}))
        return 0;
    bool printed = job.startDocument(documentName);
    for (int copy = 0; printed && copy < job.copies(); ++copy) {
        int pageNumber = 0;
        printed =
            printRichEditPages(job, richEdit, documentName, format, job.pageRange(), pageNumber);
    }
    printed = job.endJob() && printed;
    if (!printed && !job.cancelled())
        showMessage("Could not print %s", documentName.c_str());
    return printed ? 1 : 0;
}
