// A text file printed from its window to the test printer, with the page
// setup that text files share, and the PDF read back.
#include "filters/ui/text_file_window.h"
#include "printing/text_file_format.h"
#include "tests/printing/ui/document_print_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using testing::HasSubstr;
using testing::Not;

namespace {

// pdftotext reads the printed hyphen as a soft hyphen.
std::string withHyphens(std::string text) {
    // The soft hyphen U+00AD is the two bytes C2 AD in UTF-8, hence the length 2. Each round
    // removes one, so searching again from the start still ends.
    for (std::size_t at; (at = text.find("\xC2\xAD")) != std::string::npos;)
        text.replace(at, 2, "-");
    return text;
}

class TextWindowPrintTest : public DocumentPrintTest {
  protected:
    // A text file of numbered lines, opened in its window.
    HWND openNewTextFile(int lines) {
        // The number makes each line distinct, so a test can look for a particular one in the PDF.
        std::string text;
        for (int line = 1; line <= lines; ++line)
            text += "Camp ledger line " + std::to_string(line) + "\r\n";
        return openDocument("vell-text", ".inc", text);
    }
};

TEST_F(TextWindowPrintTest, PrintSendsEveryLineWithTheFooterOfItsPage) {
    HWND window = openNewTextFile(120);
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    EXPECT_TRUE(enabled(window, IDM_PRINT));
    EXPECT_TRUE(enabled(window, IDM_PAGE_SETUP));
    runCommand(window, IDM_PRINT, [](HWND) { return IDOK; });
    std::optional<PrintedDocument> printed = readPrintedDocument(name_);
    ASSERT_TRUE(printed) << "no PDF file arrived";
    // The 120 lines must run past one page, or the page number in the footer would be checked for
    // page 1 only.
    ASSERT_GE(printed->pageCount, 2);
    ASSERT_EQ(static_cast<std::size_t>(printed->pageCount), printed->pages.size());
    std::string all;
    for (int page = 1; page <= printed->pageCount; ++page) {
        // Page numbers count from 1, the vector from 0. Without the hyphens put back, a document
        // name that contains one would not be found in the footer.
        const std::string text = withHyphens(printed->pages[page - 1]);
        all += text;
        EXPECT_THAT(text, HasSubstr(name_ + ": printed "));
        EXPECT_THAT(text, HasSubstr(", Page " + std::to_string(page)));
    }
    EXPECT_THAT(all, HasSubstr("Camp ledger line 1\n"));
    EXPECT_THAT(all, HasSubstr("Camp ledger line 120"));
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

TEST_F(TextWindowPrintTest, PageSetupIsKeptForTheNextPrintOnlyWhenConfirmed) {
    HWND window = openNewTextFile(3);
    ASSERT_NE(window, nullptr);
    runCommand(window, IDM_PAGE_SETUP, [](HWND dialog) {
        // The same edits are made in both rounds, so only the button that closes the dialog can
        // account for the different results.
        SetDlgItemTextA(dialog, IDC_MARGIN_LEFT, "2 in");
        CheckDlgButton(dialog, IDC_SHOW_FOOTERS, BST_UNCHECKED);
        return IDCANCEL;
    });
    // The margin is stored at 1440 units to the inch, as the 2880 for "2 in" below shows, so 1080
    // is 0.75 inch. The test relies on this margin and on footers being on at the start.
    EXPECT_EQ(1080, readTextFileFormat().leftMargin);
    EXPECT_EQ(1, readTextFileFormat().showFooters);

    runCommand(window, IDM_PAGE_SETUP, [](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_MARGIN_LEFT, "2 in");
        CheckDlgButton(dialog, IDC_SHOW_FOOTERS, BST_UNCHECKED);
        return IDOK;
    });
    EXPECT_EQ(2880, readTextFileFormat().leftMargin);
    EXPECT_EQ(0, readTextFileFormat().showFooters);

    runCommand(window, IDM_PRINT, [](HWND) { return IDOK; });
    std::optional<PrintedDocument> printed = readPrintedDocument(name_);
    ASSERT_TRUE(printed) << "no PDF file arrived";
    ASSERT_EQ(1, printed->pageCount);
    EXPECT_THAT(printed->pages[0], HasSubstr("Camp ledger line 3"));
    // The word "printed" occurs in the footer but not in the ledger lines, so its absence means
    // that the page has no footer.
    EXPECT_THAT(printed->pages[0], Not(HasSubstr("printed")));
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

} // namespace
