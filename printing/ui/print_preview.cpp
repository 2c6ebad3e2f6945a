/*
 * Shows a modal preview on the default printer's page at screen resolution and tells the caller
 * whether the user chose to print. One path lays out a template's pages, followed by the sheet's
 * details; the other lays out the text a filter produced. Each path fills a local PreviewState,
 * copies it to the file's single preview object and only then opens the dialog, whose display
 * window paints from that object. The dialog changes the page number and the display its scroll
 * position in the same object. The state borrows pointers to objects its callers own, which must
 * therefore live until the modal dialog returns.
 */
#include "printing/ui/print_preview.h"

#include "core/host.h"
#include "core/preferences.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/program_context.h"
#include "filters/filter_loader.h"
#include "filters/filter_run.h"
#include "printing/text_file_format.h"
#include "printing/text_page_area.h"
#include "printing/ui/details_printing.h"
#include "printing/ui/filter_print.h"
#include "printing/ui/print_page_drawing.h"
#include "printing/ui/printer.h"
#include "printing/ui/rich_text_printing.h"
#include "printing/ui/sheet_print.h"
#include "printing/ui/template_print.h"
#include "printing/ui/text_block_pages.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr char kDisplayClass[] = "VornPPDisplay";
constexpr int kPreviewHelpContext = 159;
constexpr int kScrollLine = 8;

// One preview at a time.
struct PreviewState {
    // The pointers here are borrowed, not owned. Either print is set, possibly with details, or
    // text is set alone.
    TemplatePrint* print = nullptr;
    // The sheet's details after the template's pages: their pages laid out
    // on the screen, the rectangle they fill (twips from the paper's corner)
    // and their footers.
    RichEditPages* details = nullptr;
    RECT detailsArea{};
    std::string detailsName;
    bool detailsFooters = false;
    // Pages up to this number come from the template and later ones from the details: with 3
    // template pages, page 5 is the second details page.
    int templatePages = 0;
    // Filter text instead of a template: where each page begins, and the
    // rectangle the text fills, in screen pixels from the paper's corner.
    TextBlockPages* text = nullptr;
    std::vector<TextBlockPages::Mark> textPages;
    RECT textArea{};
    PrinterMetrics metrics; // with the page's size on the screen
    // Counted from 1, straight through template and details pages.
    int page = 1;
    int pageCount = 0;
    int scrollX = 0;
    int scrollY = 0;
    bool maximized = false;
};
PreviewState preview;

// The product is formed in 64 bits so that large pages cannot overflow it, and the result is cut
// to whole pixels: 5100 printer pixels at 600 per inch become 816 at 96 per inch. An unknown
// printer resolution gives 0 instead of a division by zero.
int toScreen(int32_t printerPixels, int32_t printerPerInch, int screenPerInch) {
    return printerPerInch > 0 ? static_cast<int>(static_cast<int64_t>(printerPixels) *
                                                 screenPerInch / printerPerInch)
                              : 0;
}

// The page on the screen: its size, the printable part and the margin
// around it, at the screen's resolution.
void setScreenGeometry(PrinterMetrics& metrics, int screenX, int screenY) {
    metrics.screenPageWidth = toScreen(metrics.physicalWidth, metrics.pixelsPerInchX, screenX);
    metrics.screenPageHeight = toScreen(metrics.physicalHeight, metrics.pixelsPerInchY, screenY);
    // 360 twips are a quarter of an inch, 24 pixels on a screen of 96 per inch.
    metrics.marginX = screenX * 360 / kTwipsPerInch;
    metrics.marginY = screenY * 360 / kTwipsPerInch;
    metrics.screenPrintableLeft = toScreen(metrics.offsetX, metrics.pixelsPerInchX, screenX);
    metrics.screenPrintableTop = toScreen(metrics.offsetY, metrics.pixelsPerInchY, screenY);
    // The sum is converted, not each part, so rounding down happens once. From 600 to 96 per inch,
    // offset 149 and width 4801 give 792; converted separately they would give 23 + 768 = 791.
    metrics.screenPrintableRight =
        toScreen(metrics.offsetX + metrics.printableWidth, metrics.pixelsPerInchX, screenX);
    metrics.screenPrintableBottom =
        toScreen(metrics.offsetY + metrics.printableHeight, metrics.pixelsPerInchY, screenY);
}

// Scroll range and position of one direction after a size change or a
// scroll request; the window's content moves with it.
int scrollMaximum(HWND display, int bar) {
    RECT client;
    GetClientRect(display, &client);
    const PrinterMetrics& m = preview.metrics;
    // The scrolled extent is the page with a margin on both sides. A page 816 wide with margins of
    // 24 in a window 700 wide can scroll 816 + 48 - 700 = 164 pixels; a window with room to spare
    // gives 0.
    const int extent = bar == SB_HORZ ? m.screenPageWidth + 2 * m.marginX - client.right
                                      : m.screenPageHeight + 2 * m.marginY - client.bottom;
    return std::max(0, extent);
}

void updateScrollBars(HWND display) {
    // A new size starts again from the page's top left corner, so no old position can lie beyond
    // the new maximum.
    preview.scrollX = 0;
    preview.scrollY = 0;
    for (int bar : {SB_HORZ, SB_VERT}) {
        const int maximum = scrollMaximum(display, bar);
        SetScrollRange(display, bar, 0, maximum, FALSE);
        SetScrollPos(display, bar, 0, TRUE);
        // Showing or hiding a bar changes the client area, which can send WM_SIZE and run this
        // function again. The horizontal bar is settled first, so the vertical maximum is measured
        // with it in place.
        ShowScrollBar(display, bar, maximum > 0);
    }
}

void scrollDisplay(HWND display, int bar, WPARAM request) {
    RECT client;
    GetClientRect(display, &client);
    // A page step leaves a strip of 16 pixels in view: 584 in a window 600 high.
    const int pageStep = (bar == SB_HORZ ? client.right : client.bottom) - 16;
    // A reference, so the assignment below changes the shared state that paintDisplay reads.
    int& position = bar == SB_HORZ ? preview.scrollX : preview.scrollY;
    int wanted = position;
    // The left and right requests of a horizontal bar have the same values as the up and down
    // ones, so one set of cases serves both bars.
    switch (LOWORD(request)) {
    case SB_LINEUP:
        wanted -= kScrollLine;
        break;
    case SB_LINEDOWN:
        wanted += kScrollLine;
        break;
    case SB_PAGEUP:
        wanted -= pageStep;
        break;
    case SB_PAGEDOWN:
        wanted += pageStep;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        wanted = HIWORD(request);
        break;
    case SB_TOP:
        wanted = 0;
        break;
    case SB_BOTTOM:
        wanted = scrollMaximum(display, bar);
        break;
    default:
        return;
    }
    wanted = std::clamp(wanted, 0, scrollMaximum(display, bar));
    if (wanted == position)
        return;
    // Going from 100 to 140 gives -40, which moves the content up or left by 40 pixels. Only the
    // uncovered strip is invalidated, and the position is stored first so that the strip is
    // painted at the new offset.
    const int change = position - wanted;
    position = wanted;
    SetScrollPos(display, bar, position, TRUE);
    ScrollWindowEx(display, bar == SB_HORZ ? change : 0, bar == SB_VERT ? change : 0, nullptr,
                   nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
}

void drawDetailsPage(HDC dc) {
    const int page = preview.page - preview.templatePages;
    // The details are drawn by their own page number, while the footer below shows the number
    // within the whole preview.
    preview.details->draw(dc, page);
    if (!preview.detailsFooters)
        return;
    HFONT font = createFooterFont(dc);
    drawPageFooter(preview.detailsName, dc, font, preview.detailsArea, preview.page);
    DeleteObject(font);
}

void paintDisplay(HWND display) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(display, &paint);
    const PrinterMetrics& m = preview.metrics;
    SetViewportOrgEx(dc, m.marginX, m.marginY, nullptr);
    // Together the two origins put page point x at window pixel x - scrollX + marginX. With a
    // margin of 24 and a scroll of 40 the paper's left edge lies at -16, so the drawing routines
    // can work from the paper's corner without knowing about scrolling.
    SetWindowOrgEx(dc, preview.scrollX, preview.scrollY, nullptr);
    const RECT paper{-1, -1, m.screenPageWidth + 1, m.screenPageHeight + 1};
    FillRect(dc, &paper, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const RECT printable{m.screenPrintableLeft, m.screenPrintableTop, m.screenPrintableRight,
                         m.screenPrintableBottom};
    FrameRect(dc, &printable, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    // Details are tested first because print stays set while a details page is shown.
    if (preview.details && preview.page > preview.templatePages) {
        drawDetailsPage(dc);
    } else if (preview.print && preview.print->copy) {
        drawPrintPage(*preview.print->copy, static_cast<std::size_t>(preview.page - 1), dc,
                      preferences().showRules);
    } else if (preview.text && preview.page <= static_cast<int>(preview.textPages.size())) {
        // The text is drawn again from the page's mark, in the area it was laid out in; another
        // area would break the page at a different place.
        preview.text->goTo(preview.textPages[static_cast<std::size_t>(preview.page - 1)]);
        preview.text->nextPage(dc, preview.textArea, true);
    }
    EndPaint(display, &paint);
}

// Sizing messages can arrive while the dialog is still being created, so preview must be filled in
// before the dialog opens.
LRESULT CALLBACK printPreviewDisplay(HWND display, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        updateScrollBars(display);
        return 0;
    case WM_HSCROLL:
        scrollDisplay(display, SB_HORZ, wParam);
        return 0;
    case WM_VSCROLL:
        scrollDisplay(display, SB_VERT, wParam);
        return 0;
    case WM_PAINT:
        paintDisplay(display);
        return 0;
    default:
        return DefWindowProcA(display, message, wParam, lParam);
    }
}

// The scroll request a key makes of the page; -1 for a key that does not
// scroll it.
int scrollRequestForKey(WPARAM key) {
    switch (key) {
    case VK_PRIOR:
        return SB_PAGEUP;
    case VK_NEXT:
        return SB_PAGEDOWN;
    case VK_HOME:
        return SB_TOP;
    case VK_END:
        return SB_BOTTOM;
    default:
        // Zero could not mean "no request", since it is the value of SB_LINEUP.
        return -1;
    }
}

// The buttons hold the focus: Page Up, Page Down, Home and End scroll the
// page whichever of them has it.
LRESULT CALLBACK scrollKeysProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR display) {
    if (message == WM_KEYDOWN)
        if (const int request = scrollRequestForKey(wParam); request >= 0) {
            // The key takes the same way as a click on the vertical scroll bar, so the limits in
            // scrollDisplay hold for it too.
            SendMessageA(reinterpret_cast<HWND>(display), WM_VSCROLL, request, 0);
            return 0;
        }
    // The subclass must be removed before its window is gone; the message is still passed on
    // below.
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(control, scrollKeysProc, 0);
    return DefSubclassProc(control, message, wParam, lParam);
}

void passScrollKeysToDisplay(HWND dialog) {
    HWND display = GetDlgItem(dialog, IDC_PREVIEW_DISPLAY);
    for (int id :
         {IDC_PREVIEW_NEXT, IDC_PREVIEW_PREVIOUS, IDC_PREVIEW_PRINT, IDCANCEL, IDC_HELP_BUTTON})
        if (HWND button = GetDlgItem(dialog, id))
            SetWindowSubclass(button, scrollKeysProc, 0, reinterpret_cast<DWORD_PTR>(display));
}

bool registerDisplayClass() {
    WNDCLASSA existing;
    // A window class stays registered after its windows close, so a second preview finds it here,
    // and registering it again would fail.
    if (GetClassInfoA(programContext().instance, kDisplayClass, &existing))
        return true;
    WNDCLASSA display{};
    display.lpfnWndProc = printPreviewDisplay;
    display.hInstance = programContext().instance;
    display.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // This brush paints the grey surround; paintDisplay adds the white paper over it.
    display.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    display.lpszClassName = kDisplayClass;
    return RegisterClassA(&display) != 0;
}

// The display fills the dialog below the buttons, its side borders just
// outside.
void fitDisplay(HWND dialog) {
    HWND display = GetDlgItem(dialog, IDC_PREVIEW_DISPLAY);
    RECT client, placed;
    GetClientRect(dialog, &client);
    GetWindowRect(display, &placed);
    // The rectangle is converted as two points, from screen to dialog coordinates, because
    // MoveWindow places a child relative to its parent.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&placed), 2);
    // The top edge stays where it was. With a client area of 800 by 600 and a top of 40 the
    // display is placed at -1, 802 wide and 561 high, so it ends one pixel outside on the left,
    // right and bottom.
    MoveWindow(display, -1, placed.top, client.right + 2, client.bottom + 1 - placed.top, TRUE);
}

void showPage(HWND dialog) {
    char label[64];
    std::snprintf(label, sizeof label, "%d of %d", preview.page, preview.pageCount);
    SetDlgItemTextA(dialog, IDC_PREVIEW_PAGE, label);
    EnableWindow(GetDlgItem(dialog, IDC_PREVIEW_NEXT), preview.page < preview.pageCount);
    EnableWindow(GetDlgItem(dialog, IDC_PREVIEW_PREVIOUS), preview.page > 1);
    InvalidateRect(GetDlgItem(dialog, IDC_PREVIEW_DISPLAY), nullptr, TRUE);
}

// The first enabled of Next, Previous and Close becomes the default button
// and takes the focus.
void focusFirstEnabled(HWND dialog) {
    // This has to follow showPage, which may just have disabled the button holding the focus;
    // without the focus on an enabled button the scroll keys would reach nobody. On the last page
    // Next is disabled, so Previous takes over.
    for (int id : {IDC_PREVIEW_NEXT, IDC_PREVIEW_PREVIOUS, IDCANCEL}) {
        HWND button = GetDlgItem(dialog, id);
        if (button && IsWindowEnabled(button)) {
            SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(id), 0);
            SetFocus(button);
            return;
        }
    }
}

void initPreviewDialog(HWND dialog) {
    HWND frame = programContext().frameWindow;
    if (frame) {
        RECT area;
        GetWindowRect(frame, &area);
        // The dialog is laid exactly over the frame window, and maximized as well if the frame is.
        MoveWindow(dialog, area.left, area.top, area.right - area.left, area.bottom - area.top,
                   FALSE);
        preview.maximized = IsZoomed(frame) != 0;
        if (preview.maximized)
            ShowWindow(dialog, SW_MAXIMIZE);
    }
    fitDisplay(dialog);
    passScrollKeysToDisplay(dialog);
    preview.page = 1;
    showPage(dialog);
    focusFirstEnabled(dialog);
}

INT_PTR CALLBACK printPreviewDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        initPreviewDialog(dialog);
        return FALSE; // the focus is set
    case WM_SIZE:
        fitDisplay(dialog);
        // Minimizing is left out, so the flag keeps what it was before.
        if (wParam == SIZE_MAXIMIZED || wParam == SIZE_RESTORED)
            preview.maximized = wParam == SIZE_MAXIMIZED;
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_PREVIEW_NEXT:
        case IDC_PREVIEW_PREVIOUS: {
            const int step = LOWORD(wParam) == IDC_PREVIEW_NEXT ? 1 : -1;
            // The inner maximum keeps the clamp's bounds in order even when there are no pages.
            preview.page = std::clamp(preview.page + step, 1, std::max(1, preview.pageCount));
            showPage(dialog);
            focusFirstEnabled(dialog);
            return TRUE;
        }
        case IDCANCEL:
        case IDC_PREVIEW_PRINT:
            // The command itself becomes the dialog's result, from which showPreviewDialog tells
            // printing from closing.
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        case IDC_HELP_BUTTON:
            showHelpContext(kPreviewHelpContext);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

// The default printer's page, or none after a message.
bool takePrinterMetrics(HWND window, bool landscape, PrinterMetrics& metrics) {
    std::string error;
    HDC printer = createPrinterDC(landscape, error);
    if (!printer) {
        // The message goes through "%s" so that a percent sign in it is not taken as a format.
        showMessageCaption(window, "Error", kMessageOk | kMessageExclamation, "%s", error.c_str());
        return false;
    }
    // The printer context serves only for measuring and is deleted at once; all drawing goes to
    // the screen.
    metrics = getPrinterMetrics(printer);
    DeleteDC(printer);
    return true;
}

// Where each page of the text begins when laid out in the area; an empty
// text is one empty page.
std::vector<TextBlockPages::Mark> layOutTextPages(TextBlockPages& text, HDC dc, const RECT& area) {
    // A page's mark is taken before the page is laid out, so the first one stands for the text's
    // beginning.
    std::vector<TextBlockPages::Mark> pages{text.mark()};
    // Pages are measured without drawing. For a text of three pages, marks are added after the
    // first and second; after the third the text is at its end, so no empty fourth page follows.
    while (text.nextPage(dc, area, false) && !text.atEnd())
        pages.push_back(text.mark());
    return pages;
}

INT_PTR showPreviewDialog(HWND window) {
    // The class must exist before the dialog is created, or the dialog's display control could not
    // be made.
    if (!registerDisplayClass())
        return IDCANCEL;
    HWND frame = programContext().frameWindow;
    // Noted before the dialog opens, so that the frame can be maximized again after it closes.
    const bool frameMaximized = frame && IsZoomed(frame);
    const INT_PTR result = DialogBoxParamA(programContext().instance, "PrintPreview",
                                           frame ? frame : window, printPreviewDlg, 0);
    if (frameMaximized && frame)
        ShowWindow(frame, SW_MAXIMIZE);
    // The borrowed pointers are dropped here, before the callers destroy what they point to.
    preview = PreviewState{};
    // Everything but the print button counts as cancelled, including the 0 or -1 that
    // DialogBoxParamA returns when it fails.
    return result == IDC_PREVIEW_PRINT ? IDC_PREVIEW_PRINT : IDCANCEL;
}

// The default printer's page on the screen, one screen inch to the printed
// inch.
bool takeScreenGeometry(HWND window, bool landscape, PrinterMetrics& metrics) {
    if (!takePrinterMetrics(window, landscape, metrics))
        return false;
    HDC screen = GetDC(window);
    setScreenGeometry(metrics, GetDeviceCaps(screen, LOGPIXELSX),
                      GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(window, screen);
    return true;
}

} // namespace

INT_PTR previewThroughTemplate(HWND window, CharacterSheet& sheet, TemplatePrint& opened) {
    TemplatePrint* print = &opened;
    PreviewState state;
    if (!takeScreenGeometry(window, print->landscape(), state.metrics))
        return IDCANCEL;
    // Declared out here, ahead of details, because the pages laid out below use its control: it
    // must outlive them, and locals are destroyed in reverse order.
    std::optional<HiddenRichEdit> detailsText;
    if (detailsFollowTemplate(sheet, *print))
        detailsText.emplace(sheet);
    const PageFormat detailsFormat = readTextFileFormat();
    // On the screen the page's corner is the origin, not the printable
    // area's.
    PrinterMetrics paper = state.metrics;
    paper.offsetX = 0;
    paper.offsetY = 0;
    state.detailsArea = richTextPrintRect(paper, detailsFormat);
    std::optional<RichEditPages> details;
    HDC screen = GetDC(window);
    // The template is laid out against the screen context, which gives its objects device points
    // in screen pixels as paintDisplay needs them.
    const bool laidOut = layOutTemplatePrint(*print, sheet, screen);
    // Without a usable control the preview goes on with the template's pages alone.
    if (laidOut && detailsText && detailsText->control())
        details.emplace(detailsText->control(), screen, state.detailsArea, detailsFormat.style);
    ReleaseDC(window, screen);
    if (!laidOut)
        return IDCANCEL;
    state.print = print;
    state.templatePages = print->pageCount();
    state.pageCount = state.templatePages;
    if (details) {
        state.details = &*details;
        state.detailsName = sheet.title;
        state.detailsFooters = detailsFormat.showFooters;
        state.pageCount += details->count();
    }
    // The shared state is replaced only when everything has been laid out; the returns above leave
    // it untouched.
    preview = state;
    return showPreviewDialog(window);
}

namespace {

INT_PTR previewThroughFilter(HWND window, CharacterSheet& sheet) {
    FilterFile filter;
    const std::optional<std::string> output = runSheetPrintFilter(sheet, filter);
    // The filter is freed after the preview has closed, and also when the filter gave no output.
    const INT_PTR result = output ? previewFilterText(window, filter, *output) : IDCANCEL;
    freeFilterFile(filter);
    return result;
}

} // namespace

INT_PTR previewFilterText(HWND window, const FilterFile& filter, const std::string& output) {
    // When an application takes over the output there is nothing to show here, and IDCANCEL keeps
    // the caller from taking it as a request to print.
    if (printThroughApplication(window, "open", filter, output))
        return IDCANCEL;
    PreviewState state;
    if (!takeScreenGeometry(window, filter.landscape != 0, state.metrics))
        return IDCANCEL;
    const PageFormat format = filterPageFormat(filter);
    HDC screen = GetDC(window);
    const TextBlockRect page =
        textPageArea(format, GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY),
                     state.metrics.screenPageWidth, state.metrics.screenPageHeight);
    state.textArea = {page.left, page.top, page.right, page.bottom};
    // The shared state points to this local object; it lasts long enough because showPreviewDialog
    // returns only after the dialog has closed.
    TextBlockPages text(output, format.style);
    state.textPages = layOutTextPages(text, screen, state.textArea);
    ReleaseDC(window, screen);
    state.text = &text;
    state.pageCount = static_cast<int>(state.textPages.size());
    preview = state;
    return showPreviewDialog(window);
}

namespace {

INT_PTR previewCommand(HWND window, CharacterSheet& sheet, int command) {
    switch (command) {
    case IDM_PRINT_PREVIEW: {
        // The pointer owns the print until the preview is over, while the dialog uses it through a
        // plain pointer. No print means nothing to preview, which counts as cancelled.
        std::unique_ptr<TemplatePrint> print = openTemplatePrint(sheet, nullptr);
        return print ? previewThroughTemplate(window, sheet, *print) : IDCANCEL;
    }
    case IDM_PRINT_PREVIEW_THROUGH_FILTER:
        return previewThroughFilter(window, sheet);
    default:
        showMessage("Unexpected command");
        return IDCANCEL;
    }
}

} // namespace

INT_PTR runPrintPreview(HWND window, CharacterSheet& sheet, int command) {
    // The result is held back so that the flag is reset on every outcome, cancelled or not.
    const INT_PTR result = previewCommand(window, sheet, command);
    // A blank sheet chosen with the template is for this preview only.
    setBlankCharsheetFlag(0);
    return result;
}
