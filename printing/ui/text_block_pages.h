#pragma once
// A text laid out page after page as formatted text blocks: each page goes on
// where the previous one stopped, mid-paragraph when a page broke one, with
// the style the text had reached.

#include "printing/page_format.h"
#include "printing/print_job_layout.h"
#include "textformat/text_style.h"

#include <windows.h>

#include <cstddef>
#include <string>

class PrintJob;

class TextBlockPages {
  public:
    // A style without a size prints in 12-point Times New Roman.
    TextBlockPages(std::string text, const TextStyle& style);

    // Where the next page begins: a page can be laid out again from it.
    struct Mark {
        std::size_t position = 0;
        TextStyle style;
    };
    Mark mark() const { return {position_, style_}; }
    void goTo(const Mark& mark);

    bool atEnd() const { return position_ >= text_.size(); }
    // Lays out (and, with render, draws) the next page in the area, in the
    // device's pixels; false when it took nothing.
    bool nextPage(HDC dc, const RECT& area, bool render);

  private:
    std::string text_;
    std::size_t position_ = 0;
    TextStyle style_;
};

// Lays out the text page by page in the format's margins and style and
// prints the pages in the range; the pages before it are measured only.
// False when a printer call failed or the user cancelled.
bool printTextPages(PrintJob& job, const std::string& text, const PageFormat& format,
                    PageRange range);

// Prints the text as pages in the format. With a shared job the text goes
// into the job's document (the first print sets the job up and starts it;
// the caller ends it), else into a job of its own. 1 printed, 0 not (after
// "Could not print %s", or quietly when the user cancelled).
int printFormattedText(HWND window, const std::string& title, const std::string& text,
                       const PageFormat& format, bool landscape, PrintJob* sharedJob = nullptr);
