/*
 * Prepares a sheet's print template in two stages: get it, from a file or as a copy, then lay it
 * out for a device. Both ways in check the template against the sheet before loading its include
 * macros, which the layout later uses. A refusal returns null and frees the half-built print.
 */
#include "printing/ui/template_print.h"

#include "dialogs/ui/text_block_drawing.h"
#include "printing/print_template_open.h"
#include "printing/sheet_page_services.h"
#include "printing/template_sheet_check.h"

std::unique_ptr<TemplatePrint> openTemplatePrint(CharacterSheet& sheet, const std::string* name) {
    auto print = std::make_unique<TemplatePrint>();
    print->printTemplate = openPrintTemplateForSheet(sheet, name, &print->documentName);
    if (!print->printTemplate || !checkTemplateForSheet(sheet, *print->printTemplate))
        return nullptr;
    loadTemplateInclude(*print->printTemplate, print->macros);
    return print;
}

std::unique_ptr<TemplatePrint> templatePrintOf(CharacterSheet& sheet,
                                               const PrintTemplate& printTemplate) {
    auto print = std::make_unique<TemplatePrint>();
    // A copy, because layout later adapts the template to the device's resolution and must not
    // touch the one being designed.
    print->printTemplate = copyPrintTemplate(printTemplate);
    print->documentName = printTemplate.name;
    if (!checkTemplateForSheet(sheet, *print->printTemplate))
        return nullptr;
    loadTemplateInclude(*print->printTemplate, print->macros);
    return print;
}

bool layOutTemplatePrint(TemplatePrint& print, CharacterSheet& sheet, HDC dc) {
    // Old pages go before their template changes; if building fails, pageCount gives 0.
    print.copy.reset();
    prepareTemplateForDevice(*print.printTemplate, GetDeviceCaps(dc, LOGPIXELSX),
                             GetDeviceCaps(dc, LOGPIXELSY));
    std::unique_ptr<TextBlockDevice> device = makeGdiTextBlockDevice(dc);
    print.copy = makePrintCopy(*print.printTemplate, sheet, print.macros, *device);
    return print.copy != nullptr;
}
