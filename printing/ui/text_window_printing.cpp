/*
 * Hooks printing and page setup for text windows into the filter code's seam. The callbacks
 * capture nothing and read the text-file page format on each call, so a saved change applies to
 * the next print.
 */
#include "printing/ui/text_window_printing.h"

#include "filters/ui/text_printing_seam.h"
#include "printing/text_file_format.h"
#include "printing/ui/page_setup_dialogs.h"
#include "printing/ui/rich_text_printing.h"

void installTextWindowPrinting() {
    installTextPrinting({[](HWND owner, HWND richEdit, const std::string& documentName) {
                             printRichEditText(owner, richEdit, documentName, readTextFileFormat());
                         },
                         [](HWND owner) {
                             PageFormat format = readTextFileFormat();
                             if (runTextPageSetup(format, owner) == 1)
                                 writeTextFileFormat(format);
                         }});
}
