// Printing under Wine through the real printing API to the test printer, a
// CUPS queue that makes PDF files (tools/test-printer.sh), read back by
// poppler.

#include "core/ui/unique_handle.h"
#include "printing/ui/printer.h"
#include "tests/printing/ui/printed_output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;

namespace {

TEST(TestPrinter, IsTheDefaultPrinter) {
    ASSERT_EQ(1, readDefaultPrinter());
    EXPECT_EQ("VellPDF", defaultPrinter().device);
    EXPECT_EQ("wineps.drv", defaultPrinter().driver);
}

TEST(TestPrinter, PrintsEachPageWithItsText) {
    // Each test reads the default printer for itself, since gtest can run it alone or in another
    // order.
    ASSERT_EQ(1, readDefaultPrinter());
    std::string error;
    UniqueDc dc(createPrinterDC(false, error));
    ASSERT_TRUE(dc) << error;
    PrinterMetrics metrics = getPrinterMetrics(dc.get());
    EXPECT_GT(metrics.pixelsPerInchX, 0);
    EXPECT_GT(metrics.physicalHeight, metrics.printableHeight / 2);

    // The PDF is looked up by this name after printing. The string must also stay alive through
    // StartDocA, because lpszDocName only points into it.
    std::string name = uniqueDocumentName("vell-pages");
    DOCINFOA document{};
    document.cbSize = sizeof document;
    document.lpszDocName = name.c_str();
    ASSERT_GT(StartDocA(dc.get(), &document), 0);
    for (const char* text :
         {"First page of three", "Second page of three", "Third page of three"}) {
        ASSERT_GT(StartPage(dc.get()), 0);
        // The default mapping mode counts in device pixels, so one pixels-per-inch value on each
        // axis puts the text an inch right of and below the origin: at 600 per inch it starts at
        // (600, 600).
        TextOutA(dc.get(), metrics.pixelsPerInchX, metrics.pixelsPerInchY, text,
                 static_cast<int>(strlen(text)));
        ASSERT_GE(EndPage(dc.get()), 0);
    }
    // The job is complete only after EndDoc, so reading the PDF has to wait until then.
    ASSERT_GT(EndDoc(dc.get()), 0);

    std::optional<PrintedDocument> printed = readPrintedDocument(name);
    ASSERT_TRUE(printed) << "no PDF file arrived";
    EXPECT_EQ(3, printed->pageCount);
    // Stops the test if pages are missing, since the lines below index three entries.
    ASSERT_EQ(3u, printed->pages.size());
    EXPECT_THAT(printed->pages[0], HasSubstr("First page of three"));
    EXPECT_THAT(printed->pages[1], HasSubstr("Second page of three"));
    EXPECT_THAT(printed->pages[2], HasSubstr("Third page of three"));
}

TEST(TestPrinter, MakesLandscapeDeviceContextsOnRequestOnly) {
    ASSERT_EQ(1, readDefaultPrinter());
    std::string error;
    // This context stays open to the end of the test, so the portrait one is made while it still
    // exists.
    UniqueDc landscape(createPrinterDC(true, error));
    ASSERT_TRUE(landscape) << error;
    PrinterMetrics metrics = getPrinterMetrics(landscape.get());
    EXPECT_GT(metrics.physicalWidth, metrics.physicalHeight);
    // The printer's own orientation is left as it was.
    UniqueDc portrait(createPrinterDC(false, error));
    ASSERT_TRUE(portrait) << error;
    metrics = getPrinterMetrics(portrait.get());
    EXPECT_LT(metrics.physicalWidth, metrics.physicalHeight);
}

} // namespace
