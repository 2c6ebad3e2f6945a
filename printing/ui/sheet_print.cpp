#include "printing/ui/sheet_print.h"

#include "core/messages.h"
#include "core/preferences.h"
#include "printing/form_settings.h"
#include "printing/ui/filter_print.h"
#include "printing/ui/page_setup_dialogs.h"
#include "printing/ui/print_job.h"
#include "printing/ui/print_page_drawing.h"
#include "printing/ui/printer.h"
#include "printing/ui/template_print.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"

#include <algorithm>

namespace {

// Lays the template out on the default printer before the print dialog, so
// that the dialog offers its pages.
bool layOutForDefaultPrinter(TemplatePrint& print, CharacterSheet& sheet, HWND window) {
    std::string error;
    HDC dc = createPrinterDC(print.landscape(), error);
    if (!dc) {
        showMessageCaption(window, "Error", kMessageOk | kMessageExclamation, "%s", error.c_str());
        return false;
    }
    const bool laidOut = layOutTemplatePrint(print, sheet, dc);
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

} // namespace

int printThroughTemplate(HWND window, CharacterSheet& sheet, TemplatePrint& opened) {
    TemplatePrint* print = &opened;
    if (!layOutForDefaultPrinter(*print, sheet, window))
        return 0;
    const PrintTemplate& printTemplate = *print->printTemplate;
    FormSettings form;
    form.landscape = print->landscape();
    if (printTemplate.promptForMargins &&
        !runFormSetup(window, print->documentName, printTemplate.formWidth,
                      printTemplate.formHeight, form))
        return 0;
    PrintJob job(window);
    if (!job.setup(form.landscape, print->pageCount(), form.margins, printTemplate.formWidth,
                   printTemplate.formHeight))
        return 0;
    // Another printer measures text its own way.
    if (lstrcmpiA(job.chosenPrinter().device.c_str(), defaultPrinter().device.c_str()) != 0 &&
        !layOutTemplatePrint(*print, sheet, job.getDC()))
        return 0;
    const std::string& title = sheet.title;
    bool printed = job.startDocument(title);
    for (int copy = 0; printed && copy < job.copies(); ++copy)
        printed = printTemplatePages(job, *print, job.pageRange());
    printed = job.endJob() && printed;
    if (!printed && !job.cancelled())
        showMessage("Could not print %s", title.c_str());
    return printed ? 1 : 0;
}

int runPrintCommand(HWND window, CharacterSheet& sheet, int command) {
    switch (command) {
    case IDM_PRINT: {
        std::unique_ptr<TemplatePrint> print = openTemplatePrint(sheet, nullptr);
        return print ? printThroughTemplate(window, sheet, *print) : 0;
    }
    case IDM_PRINT_THROUGH_FILTER:
        return printThroughFilter(window, sheet);
    default:
        showMessage("Unexpected command");
        return 0;
    }
}
