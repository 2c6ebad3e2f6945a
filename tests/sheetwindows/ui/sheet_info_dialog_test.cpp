// Character Sheet Info on a copy of the sample template: a refused level
// keeps its page, OK copies the pages back into the sheet, and the data
// sheets page admits only data sheets of the sheet's game system.

#include "resources/resource.h"
#include "resources/sheet_defines_ids.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/template_copy_fixture.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <fstream>

namespace {

using SheetInfoDialogTest = TemplateCopyTest;

// Each page is a window of its own, so this has to be asked again after every change of page.
HWND currentPage(HWND sheet) {
    return PropSheet_GetCurrentPageHwnd(sheet);
}

TEST_F(SheetInfoDialogTest, ARefusedLevelKeepsThePageAndOkStoresThePages) {
    EXPECT_TRUE(enabled(IDM_SHEET_INFO));
    std::string caption;
    // The first function opens the dialog and does not return until it closes. The second runs
    // while the dialog is up, and its result is the button that ends it.
    probeModalDialog(
        [&] {
            command(IDM_SHEET_INFO);
            return 0;
        },
        [&](HWND info) {
            // Kept for the check further down, because the window is gone once the dialog has
            // ended.
            caption = windowText(info);
            HWND basic = currentPage(info);
            EXPECT_EQ(windowText(GetDlgItem(basic, IDC_INFO_LEVEL)), "2");
            EXPECT_EQ(windowText(GetDlgItem(basic, IDC_INFO_GAME_SYSTEM)), "Emberfall");
            EXPECT_EQ(windowText(GetDlgItem(basic, IDC_INFO_TEMPLATE)), "emberfall.cst");
            // One above the highest level accepted, 65535. Turning to page 1 makes the property
            // sheet ask the current page whether it may be left; the page refuses, so it is still
            // the current one afterwards.
            SetDlgItemTextA(basic, IDC_INFO_LEVEL, "65536");
            PropSheet_SetCurSel(info, nullptr, 1);
            pumpMessages();
            EXPECT_EQ(currentPage(info), basic);
            // With a valid level the same turn of the page goes through.
            SetDlgItemTextA(basic, IDC_INFO_LEVEL, "3");
            PropSheet_SetCurSel(info, nullptr, 1);
            pumpMessages();
            HWND calculations = currentPage(info);
            EXPECT_NE(calculations, basic);
            EXPECT_EQ(windowText(GetDlgItem(calculations, IDC_INFO_MAX_ATTEMPTS)), "40");
            EXPECT_EQ(IsDlgButtonChecked(calculations, IDC_INFO_ROUND_DOWN), BST_CHECKED);
            // A click, unlike setting the check state directly, also sends the page its BN_CLICKED
            // notification.
            SendDlgItemMessageA(calculations, IDC_INFO_ROUND_FLOOR, BM_CLICK, 0, 0);
            return IDOK;
        });
    EXPECT_EQ(caption, "Character Sheet Info: emberfall.cst");
    // One message, from the refused 65536; the accepted 3 adds none.
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Level must be less than 65536."});
    // Level comes from the first page and rounding from the second, so OK stores both. The
    // attempts were shown but not changed and stay at 40.
    EXPECT_EQ(sheet->level, 3);
    EXPECT_EQ(sheet->rounding, 2);
    EXPECT_EQ(sheet->maxAttempts, 40);
    EXPECT_TRUE(sheet->flags & kSheetModified);

    // OK with nothing changed leaves the sheet as it was.
    sheet->flags &= ~kSheetModified;
    // The flag was cleared just above, so it can be set afterwards only if this OK sets it.
    probeModalDialog(
        [&] {
            command(IDM_SHEET_INFO);
            return 0;
        },
        [](HWND) { return IDOK; });
    EXPECT_FALSE(sheet->flags & kSheetModified);
}

// Puts two data sheets into the folder before the base fixture starts, so both are there when the
// dialog lists what is available.
class SheetInfoDataSheetsTest : public TemplateCopyTest {
  protected:
    void SetUp() override {
        // The source folder offers one data sheet of the game system and one of another.
        CreateDirectoryA(folder().c_str(), nullptr);
        std::ofstream(folder() + "\\emberfall_feats.cds", std::ios::binary)
            << readFileBytes(std::string(VELL_SAMPLES_DIR) + "/emberfall_feats.cds");
        // These two lines are enough for the dialog to read the game system, which its refusal
        // then names.
        std::ofstream(folder() + "\\northwind.cds", std::ios::binary)
            << "\"Data Sheet file v. 1\"\ngamesystem Northwind title \"Northwind Gear\"\n";
        TemplateCopyTest::SetUp();
    }

    // The base fixture finishes first, then the files go, and the folder last, since
    // RemoveDirectoryA removes only an empty folder.
    void TearDown() override {
        TemplateCopyTest::TearDown();
        for (const char* name : {"emberfall_feats.cds", "northwind.cds"})
            DeleteFileA((folder() + "\\" + name).c_str());
        RemoveDirectoryA(folder().c_str());
    }

    // GetTempPathA returns a path that ends in a backslash, so the name is added without one.
    static std::string folder() {
        char directory[MAX_PATH];
        GetTempPathA(sizeof directory, directory);
        return std::string(directory) + "vell-design-test";
    }
};

TEST_F(SheetInfoDataSheetsTest, AnotherGameSystemsDataSheetIsRefusedAndAnAddedOneIsKept) {
    std::vector<std::string> available, loadedAfterAdding;
    probeModalDialog(
        [&] {
            command(IDM_SHEET_INFO);
            return 0;
        },
        [&](HWND info) {
            // Pages count from 0, so 2 is the third page, the one with the data sheets.
            PropSheet_SetCurSel(info, nullptr, 2);
            pumpMessages();
            HWND page = currentPage(info);
            // Both lists are copied out while the dialog is up, because the list boxes go away
            // with it.
            available = listBoxLines(page, IDC_INFO_AVAILABLE);
            EXPECT_TRUE(listBoxLines(page, IDC_INFO_LOADED).empty());
            // The list is sorted: emberfall_feats.cds comes first, northwind.cds is refused.
            SendDlgItemMessageA(page, IDC_INFO_AVAILABLE, LB_SETCURSEL, 1, 0);
            // LB_SETCURSEL sends the page no notification, so the Add button has to work from the
            // selection it finds when it is pressed.
            SendDlgItemMessageA(page, IDC_INFO_ADD, BM_CLICK, 0, 0);
            SendDlgItemMessageA(page, IDC_INFO_AVAILABLE, LB_SETCURSEL, 0, 0);
            SendDlgItemMessageA(page, IDC_INFO_ADD, BM_CLICK, 0, 0);
            loadedAfterAdding = listBoxLines(page, IDC_INFO_LOADED);
            return IDOK;
        });
    EXPECT_EQ(available, (std::vector<std::string>{"emberfall_feats.cds", "northwind.cds"}));
    EXPECT_EQ(loadedAfterAdding, std::vector<std::string>{"emberfall_feats.cds"});
    // Exactly one refusal. This is an ASSERT because the next check reads the first entry.
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_NE(
        messages.texts()[0].find("(Northwind) does not match the selected system (Emberfall)"),
        std::string::npos)
        << messages.texts()[0];
    // The refused sheet left no trace, and OK carried the added one from the page into the
    // character sheet.
    EXPECT_EQ(sheet->usedDataSheets, std::vector<std::string>{"emberfall_feats.cds"});
    EXPECT_TRUE(sheet->flags & kSheetModified);
}

} // namespace
