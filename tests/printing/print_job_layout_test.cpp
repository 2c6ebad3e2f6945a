/*
 * Checks the arithmetic that lays a print job out on paper: the page range, the place of each form
 * on a sheet, and the progress text. Tiling is a small state machine carried in FormTiling. For
 * each form the caller asks whether a page must start, places the form, then advances, and the
 * answer to the last step says whether the sheet is full. The tests keep to that order, since each
 * call works on the state left by the one before.
 */
#include "printing/print_job_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(ChoosePageRange, FollowsTheDialogWithinTheDocument) {
    struct Case {
        bool chosen;
        // 65535 stands for a page number not given and 0 pages for a document of unknown length.
        // With 2 to 9 of 4 pages, the end is cut to 4.
        int from, to, pages, wantFrom, wantTo;
    } cases[] = {
        {false, 0, 0, 0, 1, 32767}, // unknown length: open ended
        {false, 0, 0, 5, 1, 5},     // a template of five pages
        {true, 2, 2, 3, 2, 2},      // one page of three
        {true, 0, 4, 0, 1, 4},      // from-page 0 is the first
        {true, 65535, 3, 0, 3, 3},  // a from-page not given takes the to-page
        {true, 2, 65535, 0, 2, 2},  // and the other way round
        {true, 2, 9, 4, 2, 4},      // never beyond the document
    };
    for (const Case& c : cases) {
        PageRange range = choosePageRange(c.chosen, c.from, c.to, c.pages);
        EXPECT_EQ(c.wantFrom, range.from) << c.from << "-" << c.to;
        EXPECT_EQ(c.wantTo, range.to) << c.from << "-" << c.to;
    }
}

// A Letter sheet of 8.5 by 11 inches: 8.5 * 300 = 2550 and 11 * 300 = 3300 pixels.
PrinterMetrics letterAt300() {
    PrinterMetrics metrics;
    metrics.pixelsPerInchX = metrics.pixelsPerInchY = 300;
    metrics.physicalWidth = 2550;
    metrics.physicalHeight = 3300;
    metrics.offsetX = metrics.offsetY = 50;
    return metrics;
}

TEST(FormTilingTest, SixFormsOfFourByThreeInchesFillALetterSheetColumnByColumn) {
    PrinterMetrics metrics = letterAt300();
    PageMargins margins;
    // Sizes are in twips, 1440 to the inch, so a form is 1200 by 900 pixels. 2550 / 1200 gives two
    // columns and 3300 / 900 three rows, six forms a sheet.
    FormTiling tiling = makeFormTiling(4 * 1440, 3 * 1440, metrics);
    ASSERT_TRUE(tiling.tiled());
    std::vector<std::pair<int, int>> corners;
    int pagesStarted = 0, pagesEnded = 0;
    for (int form = 0; form < 7; ++form) {
        if (formNeedsNewPage(tiling))
            ++pagesStarted;
        DevicePoint origin = placeForm(tiling, metrics, margins);
        // The origin moves against the form, so subtracting it from the printer offset gives the
        // form's corner on the sheet.
        corners.emplace_back(metrics.offsetX - origin.x, metrics.offsetY - origin.y);
        if (advanceForm(tiling, metrics, margins))
            ++pagesEnded;
    }
    std::vector<std::pair<int, int>> expected = {{0, 0},      {0, 900},     {0, 1800}, {1200, 0},
                                                 {1200, 900}, {1200, 1800}, {0, 0}};
    EXPECT_EQ(expected, corners);
    EXPECT_EQ(2, pagesStarted);
    EXPECT_EQ(1, pagesEnded); // the seventh form's sheet stays open for more
    EXPECT_TRUE(tiling.pageOpen);
}

TEST(FormTilingTest, WithoutAFormSizeEveryFormIsAPageInsideTheMargins) {
    PrinterMetrics metrics = letterAt300();
    PageMargins margins = scaleMargins({720, 720, 1440, 360}, metrics);
    // 720 twips are half an inch, 150 pixels at 300 to the inch.
    EXPECT_EQ(150, margins.left);
    EXPECT_EQ(300, margins.top);
    // A height alone doesn't make a tiling; the zero width turns it off.
    FormTiling tiling = makeFormTiling(0, 4320, metrics);
    EXPECT_FALSE(tiling.tiled());
    EXPECT_TRUE(formNeedsNewPage(tiling));
    DevicePoint origin = placeForm(tiling, metrics, margins);
    EXPECT_EQ(50 - 150, origin.x);
    EXPECT_EQ(50 - 300, origin.y);
    EXPECT_TRUE(advanceForm(tiling, metrics, margins));
}

TEST(FormatPrintProgress, NamesDocumentDeviceAndPortWithinTheDialogsLimit) {
    EXPECT_EQ("'tamsin.chr' on VellPDF on CUPS:VellPDF",
              formatPrintProgress("tamsin.chr", "VellPDF", "CUPS:VellPDF"));
    EXPECT_EQ(255u, formatPrintProgress(std::string(300, 'x'), "a", "b").size());
}

} // namespace
