#include "filters/ui/text_editor_base.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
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

} // namespace
