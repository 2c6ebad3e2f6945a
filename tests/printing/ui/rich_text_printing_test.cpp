// Rich text printed by the rich-edit control itself, page by page, with
// footers, to the test printer.
#include "printing/ui/print_job.h"
#include "printing/ui/printer.h"
#include "printing/ui/rich_text_printing.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/core/ui/scoped_program_context.h"
#include "tests/printing/ui/printed_output.h"
#include "tests/support/message_recorder.h"

#include <richedit.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <string_view>

using testing::HasSubstr;
using testing::Not;

namespace {

constexpr int kLines = 150;

// Each test puts the journal or some RTF into the rich-edit window, prints it with print() and
// checks the pages read back. The page format belongs to the fixture, so a test can change it
// between two prints and compare them.
class RichTextPrintingTest : public testing::Test {
  protected:
    void SetUp() override {
        // Loading the library registers the rich-edit window class, without which the window can't
        // be created.
        ASSERT_TRUE(LoadLibraryA("riched20.dll"));
        richEdit = CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_POPUP | ES_MULTILINE, 0, 0, 400, 300,
                                   nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_TRUE(richEdit);
        for (int line = 1; line <= kLines; ++line)
            journal += "Journal line " + std::to_string(line) + " of the river scout.\r\n";
        format.leftMargin = format.rightMargin = format.topMargin = 1080;
        format.bottomMargin = 1440;
        format.showFooters = 1;
        ASSERT_EQ(1, readDefaultPrinter());
    }

    // This runs even when SetUp stops early; if no window was made the handle is still null and
    // the call merely fails.
    void TearDown() override { DestroyWindow(richEdit); }

    // Prints through a job of the test's own, confirming the print dialog
    // with the pages given (none: all).
    std::optional<PrintedDocument> print(const std::string& name, int from = 0, int to = 0) {
        PrintJob job(nullptr);
        // setup() shows the modal dialog and returns only once it closes, so the second function
        // answers the dialog while the first is still running.
        probeModalDialog([&] { return INT_PTR(job.setup(false, 0, {})); },
                         [&](HWND dialog) {
                             if (from) {
                                 // Checks button 1058 and clears the others from 1056 on, so that
                                 // the two page numbers set next are the ones that count.
                                 CheckRadioButton(dialog, 1056, 1058, 1058);
                                 SetDlgItemInt(dialog, 1152, from, FALSE);
                                 SetDlgItemInt(dialog, 1153, to, FALSE);
                             }
                             return IDOK;
                         });
        // EXPECT and not ASSERT, which returns without a value and so can't stand in a function
        // that gives one back.
        EXPECT_TRUE(job.startDocument(name));
        int pageNumber = 0;
        EXPECT_TRUE(
            printRichEditPages(job, richEdit, "journal.txt", format, job.pageRange(), pageNumber));
        EXPECT_TRUE(job.endJob());
        return readPrintedDocument(name);
    }

    void streamIn(const std::string& rtf) {
        std::string_view rest = rtf;
        EDITSTREAM stream{};
        // The cookie points to a local view, which works because the send below returns only after
        // the last callback.
        stream.dwCookie = reinterpret_cast<DWORD_PTR>(&rest);
        stream.pfnCallback = [](DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
            auto& left = *reinterpret_cast<std::string_view*>(cookie);
            // The control calls again until it's given nothing: at 4096 wanted, 10000 bytes go as
            // 4096, 4096, 1808 and 0. The 0 returned below means no error, not the end.
            const std::size_t count = std::min(left.size(), static_cast<std::size_t>(wanted));
            std::memcpy(buffer, left.data(), count);
            left.remove_prefix(count);
            *given = static_cast<LONG>(count);
            return DWORD{0};
        };
        // Without the selection flag the stream replaces everything in the control.
        SendMessageA(richEdit, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    }

    // The journal lines a page shows, by their numbers.
    static std::vector<int> linesOn(const std::string& page) {
        std::vector<int> numbers;
        static const std::regex line("Journal line ([0-9]+) of");
        for (std::sregex_iterator match(page.begin(), page.end(), line), end; match != end; ++match)
            numbers.push_back(std::stoi((*match)[1]));
        return numbers;
    }

    ScopedProgramContext context;
    MessageRecorder messages;
    HWND richEdit = nullptr;
    std::string journal;
    PageFormat format;
};

TEST_F(RichTextPrintingTest, EveryLinePrintsOnceInOrderWithTheFooterOfItsPage) {
    SetWindowTextA(richEdit, journal.c_str());
    std::optional<PrintedDocument> printed = print(uniqueDocumentName("vell-rich"));
    ASSERT_TRUE(printed) << "no PDF file arrived";
    ASSERT_GE(printed->pageCount, 3);
    // Checked first, because the loop indexes the pages by the reported count.
    ASSERT_EQ(static_cast<std::size_t>(printed->pageCount), printed->pages.size());
    // The numbers of all pages joined must be 1 to 150, so a line lost, repeated or moved at a
    // page break shows up.
    std::vector<int> all;
    for (int page = 1; page <= printed->pageCount; ++page) {
        const std::string& text = printed->pages[page - 1];
        std::vector<int> lines = linesOn(text);
        EXPECT_FALSE(lines.empty()) << "page " << page;
        all.insert(all.end(), lines.begin(), lines.end());
        EXPECT_THAT(text, HasSubstr("journal.txt: printed "));
        EXPECT_THAT(text, HasSubstr(", Page " + std::to_string(page)));
    }
    std::vector<int> expected;
    for (int line = 1; line <= kLines; ++line)
        expected.push_back(line);
    EXPECT_EQ(all, expected);
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

TEST_F(RichTextPrintingTest, APageRangeMeasuresTheEarlierPagesAndStopsAfterItsLast) {
    SetWindowTextA(richEdit, journal.c_str());
    std::optional<PrintedDocument> whole = print(uniqueDocumentName("vell-rich-all"));
    ASSERT_TRUE(whole);
    ASSERT_GE(whole->pageCount, 3);
    // Only the footer is switched off between the two prints, so equal lines on page 2 also show
    // that it doesn't move the page breaks.
    format.showFooters = 0;
    std::optional<PrintedDocument> part = print(uniqueDocumentName("vell-rich-part"), 2, 2);
    ASSERT_TRUE(part);
    ASSERT_EQ(1, part->pageCount);
    EXPECT_EQ(linesOn(part->pages[0]), linesOn(whole->pages[1]));
    // The journal's lines don't hold this word, so finding it would mean a footer was printed.
    EXPECT_THAT(part->pages[0], Not(HasSubstr("Page")));
}

// The control's RTF: its bold and italic runs print in their own faces,
// and a paragraph that wraps keeps every word once, in order, with its
// spaces. No footer, whose bold face would hide a missing one.
TEST_F(RichTextPrintingTest, FormattedTextPrintsInItsFacesAndWrapsBetweenWords) {
    std::string words;
    for (int word = 1; word <= 120; ++word)
        words += "ferry" + std::to_string(word) + " ";
    const std::string rtf =
        "{\\rtf1{\\fonttbl{\\f0 Liberation Sans;}}\\f0 The scout crossed {\\b the "
        "Saltmere} at dawn in {\\i her journal}.\\par " +
        words + "\\par}";
    streamIn(rtf);
    format.showFooters = 0;
    std::optional<PrintedDocument> printed = print(uniqueDocumentName("vell-rich-faces"));
    ASSERT_TRUE(printed) << "no PDF file arrived";
    ASSERT_EQ(1, printed->pageCount);
    std::string text = printed->pages[0];
    // Line ends become blanks before the runs are squeezed, so the paragraph compares the same
    // wherever it wrapped.
    std::replace(text.begin(), text.end(), '\n', ' ');
    text = squeezedPrintedText(text);
    EXPECT_THAT(text, HasSubstr("The scout crossed the Saltmere at dawn in her journal."));
    std::string expected;
    // The last word gets no blank, so the comparison doesn't depend on what follows the paragraph.
    for (int word = 1; word <= 120; ++word)
        expected += "ferry" + std::to_string(word) + (word < 120 ? " " : "");
    EXPECT_THAT(text, HasSubstr(expected));
    // The faces are checked by the PDF's font names, as the extracted text doesn't tell bold or
    // italic.
    EXPECT_TRUE(printedInFont(*printed, "Bold")) << testing::PrintToString(printed->fonts);
    EXPECT_TRUE(printedInFont(*printed, "Italic")) << testing::PrintToString(printed->fonts);
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

} // namespace
