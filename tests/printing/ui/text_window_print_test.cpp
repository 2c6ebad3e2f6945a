// A text file printed from its window to the test printer, with the page
// setup that text files share, and the PDF read back.
#include "filters/ui/text_file_window.h"
#include "printing/text_file_format.h"
#include "printing/ui/printer.h"
#include "resources/resource.h"
#include "shell/ui/open_files.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/printing/ui/printed_output.h"
#include "tests/shell/ui/shell_frame_fixture.h"
#include "tests/support/message_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

using testing::HasSubstr;
using testing::Not;

namespace {

// pdftotext reads the printed hyphen as a soft hyphen.
std::string withHyphens(std::string text) {
    for (std::size_t at; (at = text.find("\xC2\xAD")) != std::string::npos;)
        text.replace(at, 2, "-");
    return text;
}

class TextWindowPrintTest : public ShellFrameTest {
  protected:
    static void SetUpTestSuite() { setUpShell(); }

    void SetUp() override {
        openFrame(0, 0, 800, 600);
        ASSERT_EQ(1, readDefaultPrinter());
    }

    void TearDown() override {
        closeFrame();
        for (const std::string& path : files_)
            DeleteFileA(path.c_str());
    }

    // A text file of numbered lines in the temporary folder, under a name no
    // earlier print used, opened in its window.
    HWND openNewTextFile(int lines) {
        char directory[MAX_PATH];
        GetTempPathA(sizeof directory, directory);
        name_ = uniqueDocumentName("vell-text") + ".inc";
        std::string path = std::string(directory) + name_;
        std::ofstream out(path, std::ios::binary);
        for (int line = 1; line <= lines; ++line)
            out << "Camp ledger line " << line << "\r\n";
        out.close();
        files_.push_back(path);
        HWND window = nullptr;
        std::string title = name_;
        EXPECT_EQ(1, openFileByType(frame, path, title, window));
        pumpMessages();
        return window;
    }

    bool enabled(HWND window, int id) {
        HMENU menu = GetMenu(frame);
        SendMessageA(window, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        return !(GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND) & MF_GRAYED);
    }

    // Runs the window's command through its modal dialog, answered by the
    // handler.
    static void runCommand(HWND window, int id, const std::function<INT_PTR(HWND)>& handler) {
        probeModalDialog(
            [&] {
                SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
                return INT_PTR(0);
            },
            handler);
    }

    MessageRecorder messages;
    std::string name_;
    std::vector<std::string> files_;
};

TEST_F(TextWindowPrintTest, PrintSendsEveryLineWithTheFooterOfItsPage) {
    HWND window = openNewTextFile(120);
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    EXPECT_TRUE(enabled(window, IDM_PRINT));
    EXPECT_TRUE(enabled(window, IDM_PAGE_SETUP));
    runCommand(window, IDM_PRINT, [](HWND) { return IDOK; });
    std::optional<PrintedDocument> printed = readPrintedDocument(name_);
    ASSERT_TRUE(printed) << "no PDF file arrived";
    ASSERT_GE(printed->pageCount, 2);
    ASSERT_EQ(static_cast<std::size_t>(printed->pageCount), printed->pages.size());
    std::string all;
    for (int page = 1; page <= printed->pageCount; ++page) {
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
        SetDlgItemTextA(dialog, IDC_MARGIN_LEFT, "2 in");
        CheckDlgButton(dialog, IDC_SHOW_FOOTERS, BST_UNCHECKED);
        return IDCANCEL;
    });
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
    EXPECT_THAT(printed->pages[0], Not(HasSubstr("printed")));
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

} // namespace
