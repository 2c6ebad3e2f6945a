#include "filters/ui/text_editor_base.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheetwindows/ui/details_format_bar.h"
#include "sheetwindows/ui/details_window.h"
#include "sheetwindows/ui/sheet_family.h"
#include "sheetwindows/ui/sheet_save.h"
#include "shell/ui/shell_state.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <richedit.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DetailsWindowTest : public SheetFrameTest {
  protected:
    void SetUp() override {
        char directory[MAX_PATH];
        GetTempPathA(sizeof directory, directory);
        path = std::string(directory) + "vell-details-test.chr";
        std::ofstream(path, std::ios::binary)
            << readFile(std::string(VELL_SAMPLES_DIR) + "/tamsin.chr");
        SheetFrameTest::SetUp();
        openCopy();
    }

    void TearDown() override {
        SheetFrameTest::TearDown();
        DeleteFileA(path.c_str());
        DeleteFileA((path.substr(0, path.size() - 3) + "bak").c_str());
    }

    void openCopy() {
        std::string opened = path;
        HWND window = nullptr;
        openFileByType(frame, opened, "vell-details-test.chr", window);
        pumpMessages();
        ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
        sheetWindow = window;
        sheet = getWindowSheet(window);
    }

    HWND details() const { return static_cast<HWND>(sheet->detailsWindow); }
    HWND control() const { return GetDlgItem(details(), kTextEditorControlId); }

    // A bar control's notification, as a click or a choice sends it.
    void barCommand(int id, int code = BN_CLICKED) {
        SendMessageA(details(), WM_COMMAND, MAKEWPARAM(id, code),
                     reinterpret_cast<LPARAM>(GetDlgItem(details(), id)));
        pumpMessages();
    }
    void select(int from, int to) {
        SendMessageA(control(), EM_SETSEL, from, to);
        pumpMessages();
    }
    CHARFORMAT2A selectionFormat() {
        CHARFORMAT2A format{};
        format.cbSize = sizeof format;
        SendMessageA(control(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        return format;
    }
    PARAFORMAT2 paragraphFormat() {
        PARAFORMAT2 format{};
        format.cbSize = sizeof format;
        SendMessageA(control(), EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
        return format;
    }
    bool pressed(int id) {
        return SendDlgItemMessageA(details(), id, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    std::string barText(int id) { return windowText(GetDlgItem(details(), id)); }

    std::string path;
    HWND sheetWindow = nullptr;
    CharacterSheet* sheet = nullptr;
    MessageRecorder messages;
};

TEST_F(DetailsWindowTest, DetailsOpenAsSavedAreEditedAndKeptWithTheSheet) {
    ASSERT_NE(details(), nullptr) << "she was saved with her details open";
    EXPECT_EQ(windowClassName(details()), kDetailsWindowClass);
    EXPECT_EQ(windowText(details()), "vell-details-test.chr: Details");
    EXPECT_EQ(windowText(control()), "Tamsin keeps a journal of every river she crosses.");
    EXPECT_FALSE(sheet->flags & kSheetModified);

    SendMessageA(control(), EM_SETSEL, -1, -1);
    SendMessageA(control(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(" Forty so far."));
    pumpMessages();
    EXPECT_TRUE(sheet->flags & kSheetModified);

    // Saving takes the open window's text.
    ASSERT_TRUE(saveCharsheet(sheetWindow, *sheet, false));
    ASSERT_TRUE(sheet->detailsText.has_value());
    EXPECT_NE(sheet->detailsText->find("Forty so far."), std::string::npos);
    SendMessageA(shell.mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(sheetWindow), 0);
    pumpMessages();

    openCopy();
    ASSERT_NE(details(), nullptr);
    EXPECT_EQ(windowText(control()),
              "Tamsin keeps a journal of every river she crosses. Forty so far.");

    // Closed, the window leaves its text with the sheet, and Details opens it again.
    SendMessageA(shell.mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(details()), 0);
    pumpMessages();
    EXPECT_EQ(details(), nullptr);
    EXPECT_FALSE(sheet->flags & kSheetDetailsOpen);
    command(IDM_DETAILS);
    ASSERT_NE(details(), nullptr);
    EXPECT_NE(windowText(control()).find("Forty so far."), std::string::npos);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(DetailsWindowTest, FormatBarAppliesToTheSelectionAndFollowsIt) {
    ASSERT_NE(details(), nullptr);
    select(0, 6); // Tamsin
    barCommand(IDM_BOLD);
    EXPECT_TRUE(selectionFormat().dwEffects & CFE_BOLD);
    EXPECT_TRUE(pressed(IDM_BOLD));
    EXPECT_TRUE(sheet->flags & kSheetModified);
    barCommand(IDM_UNDERLINE);
    barCommand(IDM_BOLD);
    EXPECT_EQ(selectionFormat().dwEffects & (CFE_BOLD | CFE_UNDERLINE), DWORD{CFE_UNDERLINE});

    // The size chosen from the list; a typed size of 0 puts the shown one back.
    HWND sizeBox = GetDlgItem(details(), IDM_FONT_SIZE_OTHER);
    SendMessageA(sizeBox, CB_SETCURSEL,
                 SendMessageA(sizeBox, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>("18")),
                 0);
    barCommand(IDM_FONT_SIZE_OTHER, CBN_SELCHANGE);
    EXPECT_EQ(selectionFormat().yHeight, 360);
    SetWindowTextA(sizeBox, "0");
    SendMessageA(details(), kMsgFormatBoxConfirmed, IDM_FONT_SIZE_OTHER, 0);
    EXPECT_EQ(barText(IDM_FONT_SIZE_OTHER), "18");
    EXPECT_EQ(selectionFormat().yHeight, 360);

    SetWindowTextA(GetDlgItem(details(), IDM_FONT_FACE), "Arial");
    SendMessageA(details(), kMsgFormatBoxConfirmed, IDM_FONT_FACE, 0);
    EXPECT_STREQ(selectionFormat().szFaceName, "Arial");

    // Moving the selection to plain text releases the buttons and shows its size.
    select(20, 25);
    EXPECT_FALSE(pressed(IDM_UNDERLINE));
    EXPECT_NE(barText(IDM_FONT_SIZE_OTHER), "18");
    select(0, 6);
    EXPECT_TRUE(pressed(IDM_UNDERLINE));
    EXPECT_EQ(barText(IDM_FONT_SIZE_OTHER), "18");
    EXPECT_EQ(barText(IDM_FONT_FACE), "Arial");

    barCommand(IDM_ALIGN_CENTER);
    EXPECT_EQ(paragraphFormat().wAlignment, PFA_CENTER);
    EXPECT_TRUE(pressed(IDM_ALIGN_CENTER));
    EXPECT_FALSE(pressed(IDM_ALIGN_LEFT));
    barCommand(IDM_BULLETS);
    EXPECT_EQ(paragraphFormat().wNumbering, PFN_BULLET);
    EXPECT_TRUE(pressed(IDM_BULLETS));
    barCommand(IDM_BULLETS);
    EXPECT_EQ(paragraphFormat().wNumbering, 0);

    struct IndentCase {
        int id;
        LONG startIndent;
        LONG offset;
    };
    const IndentCase indents[] = {
        {IDM_INCREASE_INDENT, 360, 0},
        {IDM_INCREASE_INDENT, 720, 0},
        {IDM_INCREASE_EXDENT, 360, 0},
        {IDM_FIRST_LINE_EXDENT, 360, 360},
        {IDM_FIRST_LINE_INDENT, 360, 0},
        // The following lines would start left of the margin: the first moves in.
        {IDM_FIRST_LINE_INDENT, 360, -360},
        {IDM_FIRST_LINE_INDENT, 720, -720},
    };
    for (const IndentCase& indent : indents) {
        barCommand(indent.id);
        const PARAFORMAT2 format = paragraphFormat();
        EXPECT_EQ(format.dxStartIndent, indent.startIndent) << indent.id;
        EXPECT_EQ(format.dxOffset, indent.offset) << indent.id;
    }

    // The formats go out with the text.
    keepDetailsText(*sheet);
    ASSERT_TRUE(sheet->detailsText.has_value());
    EXPECT_NE(sheet->detailsText->find("\\ul"), std::string::npos);
    EXPECT_NE(sheet->detailsText->find("Arial"), std::string::npos);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(DetailsWindowTest, EmptyDetailsStartInTimesTwelveAndCloseUnchanged) {
    SendMessageA(shell.mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(details()), 0);
    pumpMessages();
    sheet->detailsText.reset();
    sheet->flags &= ~kSheetModified;
    command(IDM_DETAILS);
    ASSERT_NE(details(), nullptr);
    EXPECT_STREQ(selectionFormat().szFaceName, "Times New Roman");
    EXPECT_EQ(selectionFormat().yHeight, 240);
    EXPECT_EQ(barText(IDM_FONT_FACE), "Times New Roman");
    EXPECT_EQ(barText(IDM_FONT_SIZE_OTHER), "12");
    EXPECT_TRUE(pressed(IDM_ALIGN_LEFT));
    EXPECT_GT(SendDlgItemMessageA(details(), IDM_FONT_FACE, CB_GETCOUNT, 0, 0), 0);

    SendMessageA(shell.mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(details()), 0);
    pumpMessages();
    EXPECT_FALSE(sheet->detailsText.has_value());
    EXPECT_FALSE(sheet->flags & kSheetModified);
}

} // namespace
