// Print Details: the sample character's details printed on their own, with
// a footer, and read back from the PDF.
#include "printing/ui/printer.h"
#include "resources/resource.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/printing/ui/printed_output.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;

namespace {

void CALLBACK confirmPrint(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = findOpenDialog();
    if (dialog && windowText(dialog) == "Print")
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

class DetailsPrintTest : public SheetFrameTest {
  protected:
    void TearDown() override {
        SheetFrameTest::TearDown();
        DeleteFileA(copy_.c_str());
    }
    MessageRecorder messages;
    std::string copy_;
};

// The details' italic word prints in an italic face, and the words in
// order with their spaces.
TEST_F(DetailsPrintTest, PrintDetailsPrintsTheSheetsFormattedDetailsWithAFooter) {
    ASSERT_EQ(1, readDefaultPrinter());
    const std::string name = uniqueDocumentName("vell-details") + ".chr";
    copy_ = std::string(VELL_SAMPLES_DIR) + "/" + name;
    ASSERT_TRUE(
        CopyFileA((std::string(VELL_SAMPLES_DIR) + "/tamsin.chr").c_str(), copy_.c_str(), FALSE));
    ASSERT_NE(open(name.c_str()), nullptr);
    EXPECT_TRUE(enabled(IDM_PRINT_DETAILS));
    UINT_PTR timer = SetTimer(nullptr, 0, 50, confirmPrint);
    command(IDM_PRINT_DETAILS);
    KillTimer(nullptr, timer);
    std::optional<PrintedDocument> printed = readPrintedDocument(name);
    ASSERT_TRUE(printed) << "no PDF file arrived";
    ASSERT_EQ(printed->pageCount, 1);
    EXPECT_THAT(squeezedPrintedText(printed->pages[0]),
                HasSubstr("Tamsin keeps a journal of every river she crosses."));
    // The footer is bold too: the italic face is the details' alone.
    EXPECT_TRUE(printedInFont(*printed, "Italic")) << testing::PrintToString(printed->fonts);
    EXPECT_THAT(printed->pages[0], HasSubstr(", Page 1"));
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

} // namespace
