#pragma once
// A print job: the printer chosen in the print dialog, its device context,
// the printed document with its pages and the forms tiled on them, the
// progress dialog and the abort procedure that keeps the program answering
// while the driver works. One job prints one or more documents into one
// printed document.

#include "printing/default_printer.h"
#include "printing/print_job_layout.h"
#include "printing/printer_metrics.h"

#include <windows.h>

#include <commdlg.h>

#include <string>
#include <utility>

class PrintJob {
  public:
    explicit PrintJob(HWND owner);
    ~PrintJob(); // ends an open page and the document
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // Runs the print dialog for the default printer, offering the document's
    // pages (0: unknown length). Landscape attaches a landscape device mode.
    // The margins are twips; a form size of at least one twip each way tiles
    // forms on the paper. False when cancelled (quietly) or after a message.
    bool setup(bool landscape, int documentPages, const PageMargins& marginTwips,
               int32_t formWidth = 0, int32_t formHeight = 0);
    bool needsSetup() const { return needsSetup_; }
    bool documentStarted() const { return documentOpen_; }

    // The offsets block, then driver, device and port, each terminated, in a
    // zero-filled movable block; null unless all three are known.
    static HGLOBAL buildDevNames(const PrinterName& printer);

    // Starts the printed document under the title, or under the job's own
    // name when it has one: the progress dialog over the frame, the abort
    // procedure, StartDoc. False when it fails.
    bool startDocument(const std::string& title);
    // Names the printed document for the job as a whole (a group of sheets),
    // whatever its first print would call it.
    void nameDocument(std::string name) { documentName_ = std::move(name); }

    // Shows the next page number in the progress dialog; gives it.
    int showPrintingPage();
    // A printer page for the next form, unless forms share an open one.
    bool startPage();
    // Puts template point (0, 0) at the form's corner inside the margins.
    void setOrigin();
    // Done with a form: ends the printer page when the sheet is full or
    // forms are not tiled.
    bool nextForm();
    bool endPage();
    // Ends an open page and the document.
    bool endJob();

    HDC getDC() const { return dialog_.hDC; }
    const PrinterMetrics& metrics() const { return metrics_; }
    PageRange pageRange() const;
    // The range for one of several documents in the job: without chosen
    // pages, all of its own.
    PageRange pageRange(int documentPages) const;
    int copies() const { return dialog_.nCopies > 0 ? dialog_.nCopies : 1; }
    // The printer chosen in the print dialog.
    PrinterName chosenPrinter() const;
    bool cancelled() const;

  private:
    HWND owner_;
    bool needsSetup_ = true;
    PRINTDLGA dialog_{};
    PrinterMetrics metrics_;
    PageMargins margins_; // printer pixels after setup
    FormTiling tiling_;
    bool pageOpen_ = false;
    bool documentOpen_ = false;
    int documentPages_ = 0;
    std::string documentName_;
};

// The page number shown in the progress dialog; 0 before the first page.
int printingPageNumber();

// The abort procedure the driver calls between bands: handles waiting
// messages (the progress dialog's first) until none is left or the user
// cancelled; FALSE after a cancel, so that the printer calls fail.
BOOL CALLBACK abortProc(HDC dc, int error);
