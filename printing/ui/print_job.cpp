/*
 * Carries one print from the printer dialog to the end of its document. setup shows the system
 * dialog and derives margins and tiling from the device context it returns; startDocument opens
 * the progress dialog and the document; then startPage, setOrigin and nextForm place forms on
 * pages, and endJob closes what is open. The progress record is shared by these steps: the dialog
 * procedure sets its cancel flag, and abortProc and endJob act on it.
 */
#include "printing/ui/print_job.h"

#include "core/host.h"
#include "core/ui/program_context.h"
#include "core/ui/window_ops.h"
#include "printing/ui/printer.h"
#include "resources/resource.h"

#include <cstring>

namespace {

// One print at a time: the progress dialog and what the user did to it.
struct PrintProgress {
    HWND dialog = nullptr;
    bool userCancelled = false;
    int pageNumber = 0;
};
PrintProgress progress;

void enableFrame(bool on) {
    if (HWND frame = programContext().frameWindow)
        EnableWindow(frame, on);
}

void closeProgressDialog() {
    if (progress.dialog) {
        // The frame is enabled before the dialog goes, or Windows could activate another program's
        // window.
        enableFrame(true);
        DestroyWindow(progress.dialog);
        progress.dialog = nullptr;
    }
}

INT_PTR CALLBACK printDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        centerWindow(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            progress.userCancelled = true;
            closeProgressDialog();
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

std::string devNamesPiece(const DEVNAMES* names, WORD offset) {
    return reinterpret_cast<const char*>(names) + offset;
}

} // namespace

int printingPageNumber() {
    return progress.pageNumber;
}

// GDI calls this while printing. It delivers waiting messages so that the progress dialog can
// react to Cancel, and returns FALSE once the user has cancelled, which stops the job.
BOOL CALLBACK abortProc(HDC, int) {
    MSG message;
    while (!progress.userCancelled && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (progress.dialog && IsDialogMessageA(progress.dialog, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return !progress.userCancelled;
}

PrintJob::PrintJob(HWND owner) : owner_(owner) {
    dialog_.lStructSize = sizeof dialog_;
    dialog_.hwndOwner = owner;
    dialog_.Flags = PD_RETURNDC;
}

PrintJob::~PrintJob() {
    if (dialog_.hDC) {
        // endJob needs the device context and the printer names, so it runs before they are
        // released.
        endJob();
        DeleteDC(dialog_.hDC);
    }
    if (dialog_.hDevMode)
        GlobalFree(dialog_.hDevMode);
    if (dialog_.hDevNames)
        GlobalFree(dialog_.hDevNames);
    closeProgressDialog();
}

// Packs the names as PrintDlg expects: the header, then driver, device and port, each with its
// terminator (the 3 in the size). With an 8-byte header, "winspool", "Laser" and "LPT1:" start at
// offsets 8, 17 and 23 and the block needs 29 bytes. Null when a name is missing or memory runs
// out; the system dialog then starts from its default printer.
HGLOBAL PrintJob::buildDevNames(const PrinterName& printer) {
    if (printer.device.empty() || printer.driver.empty() || printer.port.empty())
        return nullptr;
    const std::size_t header = sizeof(DEVNAMES);
    const std::size_t size =
        header + printer.driver.size() + printer.device.size() + printer.port.size() + 3;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block)
        return nullptr;
    auto* names = static_cast<DEVNAMES*>(GlobalLock(block));
    char* base = reinterpret_cast<char*>(names);
    std::size_t offset = header;
    for (auto [field, text] : {std::pair{&names->wDriverOffset, &printer.driver},
                               std::pair{&names->wDeviceOffset, &printer.device},
                               std::pair{&names->wOutputOffset, &printer.port}}) {
        *field = static_cast<WORD>(offset);
        std::memcpy(base + offset, text->c_str(), text->size() + 1);
        offset += text->size() + 1;
    }
    GlobalUnlock(block);
    return block;
}

bool PrintJob::setup(bool landscape, int documentPages, const PageMargins& marginTwips,
                     int32_t formWidth, int32_t formHeight) {
    documentPages_ = documentPages;
    dialog_.hDevNames = buildDevNames(defaultPrinter());
    if (landscape) {
        std::string error;
        dialog_.hDevMode = makeLandscapeDevMode(error);
        if (!dialog_.hDevMode) {
            showMessageCaption(owner_, "Error", MB_OK | MB_ICONWARNING, "%s", error.c_str());
            return false;
        }
    }
    dialog_.nMinPage = 1;
    // An unknown page count opens the range up to 65535, the most a WORD holds.
    dialog_.nMaxPage = static_cast<WORD>(documentPages > 0 ? documentPages : 0xFFFF);
    dialog_.nFromPage = 1;
    dialog_.nToPage = dialog_.nMaxPage;
    dialog_.nCopies = 1;
    if (!PrintDlgA(&dialog_)) {
        // Zero means the user cancelled, which needs no message.
        if (DWORD error = CommDlgExtendedError())
            showMessage("Can't print (error %ld)", static_cast<long>(error));
        return false;
    }
    // Measured only now, because the user may have picked another printer; margins and tiling both
    // depend on it.
    metrics_ = getPrinterMetrics(dialog_.hDC);
    margins_ = scaleMargins(marginTwips, metrics_);
    tiling_ = makeFormTiling(formWidth, formHeight, metrics_);
    needsSetup_ = false;
    return true;
}

PrinterName PrintJob::chosenPrinter() const {
    PrinterName printer;
    if (!dialog_.hDevNames)
        return printer;
    auto* names = static_cast<const DEVNAMES*>(GlobalLock(dialog_.hDevNames));
    printer.driver = devNamesPiece(names, names->wDriverOffset);
    printer.device = devNamesPiece(names, names->wDeviceOffset);
    printer.port = devNamesPiece(names, names->wOutputOffset);
    GlobalUnlock(dialog_.hDevNames);
    return printer;
}

PageRange PrintJob::pageRange() const {
    return pageRange(documentPages_);
}

PageRange PrintJob::pageRange(int documentPages) const {
    return choosePageRange((dialog_.Flags & PD_PAGENUMS) != 0, dialog_.nFromPage, dialog_.nToPage,
                           documentPages);
}

bool PrintJob::cancelled() const {
    return progress.userCancelled;
}

bool PrintJob::startDocument(const std::string& firstTitle) {
    const std::string& title = documentName_.empty() ? firstTitle : documentName_;
    PrinterName printer = chosenPrinter();
    // Clears the cancel flag and page count of the previous print before the new dialog can set
    // them.
    progress = {};
    enableFrame(false);
    HWND frame = programContext().frameWindow;
    progress.dialog =
        CreateDialogParamA(programContext().instance, "PrintDlg", frame, printDlgProc, 0);
    if (progress.dialog)
        SetDlgItemTextA(progress.dialog, IDC_PRINT_PROGRESS_TEXT,
                        formatPrintProgress(title, printer.device, printer.port).c_str());
    // GDI wants the abort procedure set before StartDoc.
    SetAbortProc(dialog_.hDC, abortProc);
    DOCINFOA document{};
    document.cbSize = sizeof document;
    document.lpszDocName = title.c_str();
    document.lpszOutput = printer.port.empty() ? nullptr : printer.port.c_str();
    documentOpen_ = StartDocA(dialog_.hDC, &document) >= 1;
    return documentOpen_;
}

int PrintJob::showPrintingPage() {
    ++progress.pageNumber;
    if (progress.dialog)
        SetDlgItemInt(progress.dialog, IDC_PRINT_PAGE_NUMBER, progress.pageNumber, FALSE);
    return progress.pageNumber;
}

// Does nothing and succeeds when the tiling needs no new page or one is already open, so it can be
// called before each form.
bool PrintJob::startPage() {
    if (!formNeedsNewPage(tiling_) || pageOpen_)
        return true;
    pageOpen_ = StartPage(dialog_.hDC) >= 1;
    return pageOpen_;
}

// Moves the window origin so that a form drawn in its own coordinates lands in its place: with the
// default mapping, an origin of (-300, -200) puts point (0, 0) at device position (300, 200).
void PrintJob::setOrigin() {
    DevicePoint origin = placeForm(tiling_, metrics_, margins_);
    SetWindowOrgEx(dialog_.hDC, origin.x, origin.y, nullptr);
}

bool PrintJob::nextForm() {
    return advanceForm(tiling_, metrics_, margins_) ? endPage() : true;
}

bool PrintJob::endPage() {
    if (!pageOpen_)
        return true;
    // Cleared before the call, so a failing EndPage is not tried again by endJob.
    pageOpen_ = false;
    tiling_.pageOpen = false;
    return EndPage(dialog_.hDC) >= 0;
}

// Can be called again, as the destructor does: with nothing open it just returns true. A page that
// failed to end makes the result false, but the document is still closed.
bool PrintJob::endJob() {
    bool ended = endPage();
    if (documentOpen_) {
        documentOpen_ = false;
        ended = (progress.userCancelled ? AbortDoc(dialog_.hDC) : EndDoc(dialog_.hDC)) > 0 && ended;
        // Later prints and previews start from the printer that printed.
        if (ended && !progress.userCancelled)
            setDefaultPrinter(chosenPrinter());
    }
    closeProgressDialog();
    return ended;
}
