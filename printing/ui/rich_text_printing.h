#pragma once
// Printing rich text: the rich-edit control formats and draws its own text
// page by page into the page less its margins (or, where the control cannot,
// the program lays its formatted text out); each page can carry a footer
// with the document's name, the date and the page number.

#include "printing/page_format.h"
#include "printing/print_job_layout.h"
#include "printing/printer_metrics.h"
#include "printing/ui/rich_text_drawing.h"
#include "printing/ui/text_block_pages.h"

#include <windows.h>

#include <richedit.h>

#include <optional>
#include <string>
#include <vector>

class PrintJob;

// The rectangle the text fills, in twips from the printable area's corner:
// the paper less the margins.
RECT richTextPrintRect(const PrinterMetrics& metrics, const PageFormat& format);

// "Arial", bold, 6 points, for the device; the caller deletes it.
HFONT createFooterFont(HDC dc);

// "%s: printed %s, Page %d", right-aligned on one line a quarter inch below
// the print rectangle (twips, as richTextPrintRect gives it).
void drawPageFooter(const std::string& name, HDC dc, HFONT font, const RECT& printRect,
                    int pageNumber);

// A rich-edit control's text laid out page after page in an area of a
// device (twips from its origin), remembering where each page begins so
// that any page draws again on that device or one of the same resolution.
class RichEditPages {
  public:
    RichEditPages(HWND richEdit, HDC dc, const RECT& twipsArea, const TextStyle& style);
    RichEditPages(const RichEditPages&) = delete;
    RichEditPages& operator=(const RichEditPages&) = delete;
    // An empty text is one empty page.
    int count() const { return drawn_ ? drawn_->count() : static_cast<int>(starts_.size()); }
    // Draws page 1..count().
    void draw(HDC dc, int page);

  private:
    struct Start {
        LONG position = 0;
        TextBlockPages::Mark mark;
    };
    FORMATRANGE formatRange(HDC dc, LONG from) const;
    RECT deviceArea(HDC dc) const;

    HWND richEdit_;
    RECT twipsArea_;
    LONG length_;
    LONG nextPosition_ = 0;
    std::optional<DrawnRichText> drawn_;
    std::optional<TextBlockPages> plain_;
    std::vector<Start> starts_;
};

// Prints the control's text into the job for the page range: the pages
// before it are measured only. Pages are numbered on from pageNumber, which
// receives the last one. False when a printer call failed.
bool printRichEditPages(PrintJob& job, HWND richEdit, const std::string& name,
                        const PageFormat& format, PageRange range, int& pageNumber);

// How many pages the control's text fills on the printer and in the format.
int countRichEditPages(HWND richEdit, HDC printer, const PageFormat& format);

// Prints the control's text in a print job of its own: the print dialog,
// the progress dialog, footers when the format shows them. 1 printed, 0 not
// (after "Could not print %s", or quietly when the user cancelled).
int printRichEditText(HWND owner, HWND richEdit, const std::string& documentName,
                      const PageFormat& format);
