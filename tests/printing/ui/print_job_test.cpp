// A print job under Wine: the print dialog, forms tiled on the test
// printer's paper, the progress dialog and its Cancel.

#include "printing/ui/print_job.h"
#include "printing/ui/printer.h"
#include "resources/resource.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/core/ui/scoped_program_context.h"
#include "tests/printing/ui/printed_output.h"
#include "tests/support/message_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;
using testing::Not;

namespace {

// Runs the job's print dialog and confirms it as it stands.
bool setupConfirmed(PrintJob& job, int documentPages, int32_t formWidth = 0,
                    int32_t formHeight = 0) {
    // The handler confirms without touching a control, so the job takes the dialog's initial
    // printer and page range.
    return probeModalDialog(
        [&] { return INT_PTR(job.setup(false, documentPages, {}, formWidth, formHeight)); },
        [](HWND) { return IDOK; });
}

// Prints one form in the order the job expects: progress number, page start, origin, drawing, then
// the move to the next form. A failed ASSERT leaves only this helper; the calling test carries on.
void printForm(PrintJob& job, const std::string& text) {
    job.showPrintingPage();
    ASSERT_TRUE(job.startPage());
    job.setOrigin();
    int inch = job.metrics().pixelsPerInchX;
    // Half an inch in from the origin that setOrigin has just set for this form.
    TextOutA(job.getDC(), inch / 2, inch / 2, text.c_str(), static_cast<int>(text.size()));
    ASSERT_TRUE(job.nextForm());
}

TEST(PrintJobTest, TilesSixFormsOfFourByThreeInchesOnASheet) {
    ScopedProgramContext context;
    MessageRecorder messages;
    ASSERT_EQ(1, readDefaultPrinter());
    PrintJob job(nullptr);
    // Two forms across take 8 inches and three down take 9, so six fit on the portrait sheet and
    // the seventh needs another.
    ASSERT_TRUE(setupConfirmed(job, 7, 4 * 1440, 3 * 1440));
    EXPECT_FALSE(job.needsSetup());
    EXPECT_EQ("VellPDF", job.chosenPrinter().device);
    EXPECT_LT(job.metrics().physicalWidth, job.metrics().physicalHeight) << "portrait paper";
    EXPECT_EQ(1, job.pageRange().from);
    EXPECT_EQ(7, job.pageRange().to);

    std::string name = uniqueDocumentName("vell-forms");
    ASSERT_TRUE(job.startDocument(name));
    for (int form = 1; form <= 7; ++form)
        printForm(job, "Form number " + std::to_string(form));
    // The progress number counts forms, not sheets of paper: it is 7 while the second sheet is
    // being filled.
    EXPECT_EQ(7, printingPageNumber());
    ASSERT_TRUE(job.endJob());

    std::optional<PrintedDocument> printed = readPrintedDocument(name);
    ASSERT_TRUE(printed) << "no PDF file arrived";
    ASSERT_EQ(2, printed->pageCount);
    // Forms 1 to 6 are looked for on the first sheet, index 0, and form 7 on the second, index 1.
    for (int form = 1; form <= 7; ++form)
        EXPECT_THAT(printed->pages[form <= 6 ? 0 : 1],
                    HasSubstr("Form number " + std::to_string(form)));
    EXPECT_TRUE(messages.texts().empty());
}

TEST(PrintJobTest, CancelInTheProgressDialogStopsThePrinterCalls) {
    ScopedProgramContext context;
    MessageRecorder messages;
    ASSERT_EQ(1, readDefaultPrinter());
    PrintJob job(nullptr);
    ASSERT_TRUE(setupConfirmed(job, 0));
    // With a page count of 0 the range is left open up to 32767.
    EXPECT_EQ(32767, job.pageRange().to);
    ASSERT_TRUE(job.startDocument(uniqueDocumentName("vell-cancel")));
    printForm(job, "Printed before the cancel");

    HWND progressDialog = findOpenDialog();
    ASSERT_TRUE(progressDialog);
    EXPECT_TRUE(dialogShowsText(progressDialog, "1"));
    // Posted, so the cancel waits in the queue until abortProc handles messages; it then returns
    // false to stop the printing.
    PostMessageA(progressDialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(abortProc(job.getDC(), 0));
    EXPECT_TRUE(job.cancelled());
    EXPECT_FALSE(IsWindow(progressDialog));
    // The job is still ended after a cancel, but its result is not checked here.
    job.endJob();
    EXPECT_TRUE(messages.texts().empty());
}

} // namespace
