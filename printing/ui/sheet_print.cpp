#include "printing/ui/sheet_print.h"

#include "core/host.h"
#include "core/preferences.h"
#include "filters/filter_run.h"
#include "printing/form_settings.h"
#include "printing/text_file_format.h"
#include "printing/ui/details_printing.h"
#include "printing/ui/filter_print.h"
#include "printing/ui/page_setup_dialogs.h"
#include "printing/ui/print_job.h"
#include "printing/ui/print_page_drawing.h"
#include "printing/ui/printer.h"
#include "printing/ui/rich_text_printing.h"
#include "printing/ui/template_print.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"

#include <algorithm>
#include <optional>

namespace {

// The details after the template's pages, in the text file's page format.
struct FollowingDetails {
    HWND text = nullptr; // none: the template's pages alone
    PageFormat format;
};

int countDetailsPages(const FollowingDetails& details, HDC printer) {
    return details.text ? countRichEditPages(details.text, printer, details.format) : 0;
}

// Lays the template out on the default printer before the print dialog, so
// that the dialog offers its pages and the details' after them.
bool layOutForDefaultPrinter(TemplatePrint& print, CharacterSheet& sheet, HWND window,
                             const FollowingDetails& details, int& documentPages) {
    std::string error;
    HDC dc = createPrinterDC(print.landscape(), error);
    if (!dc) {
        showMessageCaption(window, "Error", kMessageOk | kMessageExclamation, "%s", error.c_str());
        return false;
    }
    const bool laidOut = layOutTemplatePrint(print, sheet, dc);
    documentPages = laidOut ? print.pageCount() + countDetailsPages(details, dc) : 0;
    DeleteDC(dc);
    return laidOut;
}

bool printTemplatePages(PrintJob& job, TemplatePrint& print, PageRange range) {
    const int last = std::min(range.to, print.pageCount());
    for (int page = range.from - 1; page < last; ++page) {
        job.showPrintingPage();
        if (!job.startPage())
            return false;
        // Lines end square, so that frames close at their corners.
        int lineCap = 2;
        Escape(job.getDC(), SETLINECAP, sizeof lineCap, reinterpret_cast<LPCSTR>(&lineCap),
               nullptr);
        job.setOrigin();
        drawPrintPage(*print.copy, static_cast<std::size_t>(page), job.getDC(),
                      preferences().showRules);
        if (!job.nextForm() || job.cancelled())
            return false;
    }
    return true;
}

// The details pages numbered on from the template's pages. A sheet of
// tiled forms still open is ended first, and the forms' origin undone.
bool printDetailsAfterForms(PrintJob& job, HWND details, const std::string& title,
                            const PageFormat& format, PageRange range, int templatePages) {
    if (!job.endPage())
        return false;
    SetWindowOrgEx(job.getDC(), 0, 0, nullptr);
    int pageNumber = templatePages;
    return printRichEditPages(job, details, title, format, range, pageNumber);
}

// The first sheet of a job chooses the printer and the form margins; the
// template is laid out for the chosen printer.
bool setUpTemplateJob(HWND window, PrintJob& job, TemplatePrint& print, CharacterSheet& sheet,
                      const FollowingDetails& details) {
    int documentPages = 0;
    if (!layOutForDefaultPrinter(print, sheet, window, details, documentPages))
        return false;
    const PrintTemplate& printTemplate = *print.printTemplate;
    FormSettings form;
    form.landscape = print.landscape();
    if (printTemplate.promptForMargins &&
        !runFormSetup(window, print.documentName, printTemplate.formWidth, printTemplate.formHeight,
                      form))
        return false;
    if (!job.setup(form.landscape, documentPages, form.margins, printTemplate.formWidth,
                   printTemplate.formHeight))
        return false;
    // Another printer measures text its own way.
    return lstrcmpiA(job.chosenPrinter().device.c_str(), defaultPrinter().device.c_str()) == 0 ||
           layOutTemplatePrint(print, sheet, job.getDC());
}

// Opens the sheet's print template (or the one the shared print names) and
// prints through it.
int printTemplateSheet(HWND window, CharacterSheet& sheet, SharedPrint* shared) {
    const std::string* name = shared && !shared->name.empty() ? &shared->name : nullptr;
    std::unique_ptr<TemplatePrint> print = openTemplatePrint(sheet, name);
    return print ? printThroughTemplate(window, sheet, *print, shared) : 0;
}

} // namespace

bool detailsFollowTemplate(const CharacterSheet& sheet, const TemplatePrint& print) {
    return !(print.printTemplate->flags & kTemplateInhibitDetails) && hasDetails(sheet);
}

int printThroughTemplate(HWND window, CharacterSheet& sheet, TemplatePrint& opened,
                         SharedPrint* shared) {
    TemplatePrint* print = &opened;
    if (shared)
        shared->usedTemplate = print->documentName;
    std::optional<PrintJob> own;
    PrintJob& job = shared && shared->job ? *shared->job : own.emplace(window);
    std::optional<HiddenRichEdit> detailsText;
    if (detailsFollowTemplate(sheet, *print))
        detailsText.emplace(sheet);
    const FollowingDetails details{detailsText ? detailsText->control() : nullptr,
                                   readTextFileFormat()};
    if (job.needsSetup() ? !setUpTemplateJob(window, job, *print, sheet, details)
                         : !layOutTemplatePrint(*print, sheet, job.getDC()))
        return 0;
    const std::string& title = sheet.title;
    const int detailsPages = countDetailsPages(details, job.getDC());
    bool printed = job.documentStarted() || job.startDocument(title);
    for (int copy = 0; printed && copy < job.copies(); ++copy) {
        const PageRange range = job.pageRange(print->pageCount() + detailsPages);
        printed = printTemplatePages(job, *print, range);
        if (printed && detailsPages > 0 && range.to > print->pageCount())
            printed = printDetailsAfterForms(job, details.text, title, details.format, range,
                                             print->pageCount());
    }
    if (own)
        printed = job.endJob() && printed;
    if (!printed && !job.cancelled())
        showMessage("Could not print %s", title.c_str());
    return printed ? 1 : 0;
}

namespace {

int printCommand(HWND window, CharacterSheet& sheet, int command, SharedPrint* shared) {
    switch (command) {
    case IDM_PRINT:
        return printTemplateSheet(window, sheet, shared);
    case IDM_PRINT_THROUGH_FILTER:
        return printThroughFilter(window, sheet, shared ? shared->job : nullptr,
                                  shared && !shared->name.empty() ? &shared->name : nullptr);
    default:
        showMessage("Unexpected command");
        return 0;
    }
}

} // namespace

int runPrintCommand(HWND window, CharacterSheet& sheet, int command, SharedPrint* shared) {
    const int printed = printCommand(window, sheet, command, shared);
    // A blank sheet chosen with the template is for this print only.
    setBlankCharsheetFlag(0);
    return printed;
}
