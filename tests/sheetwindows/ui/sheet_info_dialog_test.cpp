// Character Sheet Info on a copy of the sample template: a refused level
// keeps its page, and OK copies the pages back into the sheet.

#include "resources/resource.h"
#include "resources/sheet_defines_ids.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/template_copy_fixture.h"

#include <commctrl.h>

#include <gtest/gtest.h>

namespace {

using SheetInfoDialogTest = TemplateCopyTest;

HWND currentPage(HWND sheet) {
    return PropSheet_GetCurrentPageHwnd(sheet);
}

TEST_F(SheetInfoDialogTest, ARefusedLevelKeepsThePageAndOkStoresThePages) {
    EXPECT_TRUE(enabled(IDM_SHEET_INFO));
    std::string caption;
    probeModalDialog(
        [&] {
            command(IDM_SHEET_INFO);
            return 0;
        },
        [&](HWND info) {
            caption = windowText(info);
            HWND basic = currentPage(info);
            EXPECT_EQ(windowText(GetDlgItem(basic, IDC_INFO_LEVEL)), "2");
            EXPECT_EQ(windowText(GetDlgItem(basic, IDC_INFO_GAME_SYSTEM)), "Emberfall");
            EXPECT_EQ(windowText(GetDlgItem(basic, IDC_INFO_TEMPLATE)), "emberfall.cst");
            SetDlgItemTextA(basic, IDC_INFO_LEVEL, "65536");
            PropSheet_SetCurSel(info, nullptr, 1);
            pumpMessages();
            EXPECT_EQ(currentPage(info), basic);
            SetDlgItemTextA(basic, IDC_INFO_LEVEL, "3");
            PropSheet_SetCurSel(info, nullptr, 1);
            pumpMessages();
            HWND calculations = currentPage(info);
            EXPECT_NE(calculations, basic);
            EXPECT_EQ(windowText(GetDlgItem(calculations, IDC_INFO_MAX_ATTEMPTS)), "40");
            EXPECT_EQ(IsDlgButtonChecked(calculations, IDC_INFO_ROUND_DOWN), BST_CHECKED);
            SendDlgItemMessageA(calculations, IDC_INFO_ROUND_FLOOR, BM_CLICK, 0, 0);
            return IDOK;
        });
    EXPECT_EQ(caption, "Character Sheet Info: emberfall.cst");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Level must be less than 65536."});
    EXPECT_EQ(sheet->level, 3);
    EXPECT_EQ(sheet->rounding, 2);
    EXPECT_EQ(sheet->maxAttempts, 40);
    EXPECT_TRUE(sheet->flags & kSheetModified);

    // OK with nothing changed leaves the sheet as it was.
    sheet->flags &= ~kSheetModified;
    probeModalDialog(
        [&] {
            command(IDM_SHEET_INFO);
            return 0;
        },
        [](HWND) { return IDOK; });
    EXPECT_FALSE(sheet->flags & kSheetModified);
}

} // namespace
