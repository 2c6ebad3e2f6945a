// File | Load Data Sheet and Unload All Data Sheets from the frame over the
// samples folder: the dialog loads and unloads at once and writes the
// start-up list when it closes; Unload All leaves an open sheet working and
// the start-up list loaded.

#include "datasheets/data_sheet_loads.h"
#include "datasheets/data_sheet_reader.h"
#include "dialogs/ui/sheet_window_state.h"
#include "items/ui/selection_window.h"
#include "resources/resource.h"
#include "sheet/game_systems.h"
#include "sheetwindows/ui/list_window.h"
#include "sheetwindows/ui/sheet_family.h"
#include "shell/ui/program_seams.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

constexpr int kSkills = 1;

// Drives the frame's commands and the modal dialog they open. The game systems are global, so a
// data sheet left loaded by one test would show up in the exact name lists another test compares;
// both ends of a test clear them.
class LoadDataSheetDialogTest : public SheetFrameTest {
  protected:
    // Unload All asks the shell for the open sheets and closes the selection
    // window through the registry hooks.
    static void SetUpTestSuite() {
        SheetFrameTest::SetUpTestSuite();
        installShellUiSeams();
    }
    void SetUp() override {
        freeAllGameSystems();
        SheetFrameTest::SetUp();
    }
    // An open sheet points at its game system: its window goes first.
    void TearDown() override {
        closeSelectionWindow();
        SheetFrameTest::TearDown();
        freeAllGameSystems();
    }

    // Runs the command's dialog; the probe acts in it and names the command
    // that ends it.
    void runLoadDialog(const std::function<int(HWND)>& probe) {
        // Without this flag a dialog that failed to open would skip the probe's expectations and
        // the test would pass unnoticed.
        bool probed = false;
        probeModalDialog(
            [&] {
                command(IDM_LOAD_DATA_SHEET);
                return 0;
            },
            [&](HWND dialog) {
                probed = true;
                return probe(dialog);
            });
        EXPECT_TRUE(probed);
        EXPECT_EQ(findOpenDialog(), nullptr);
    }
    // Sets the selection by exact text, searching the whole list from its top (-1). LB_SETCURSEL
    // sends the dialog no LBN_SELCHANGE, so a later click or double click has to work from the
    // list box's own selection. A missing name ends only this helper, not the test that called it.
    static void selectLine(HWND dialog, int id, const std::string& name) {
        const LRESULT line =
            SendDlgItemMessageA(dialog, id, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(name.c_str()));
        ASSERT_GE(line, 0) << name;
        SendDlgItemMessageA(dialog, id, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    }
    static void click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
    static bool buttonEnabled(HWND dialog, int id) {
        return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
    }
    static std::string selectedLine(HWND dialog, int id) {
        const LRESULT line = SendDlgItemMessageA(dialog, id, LB_GETCURSEL, 0, 0);
        const std::vector<std::string> lines = listBoxLines(dialog, id);
        return line >= 0 && line < static_cast<LRESULT>(lines.size()) ? lines[line] : "<none>";
    }
    static std::string iniValue(const char* key) {
        char value[260] = "";
        GetPrivateProfileStringA("Data Sheets", key, "<none>", value, sizeof value,
                                 iniPath().c_str());
        return value;
    }

    MessageRecorder messages;
};

} // namespace

TEST_F(LoadDataSheetDialogTest, LoadsUnloadsAndKeepsTheStartUpList) {
    EXPECT_TRUE(enabled(IDM_LOAD_DATA_SHEET));
    EXPECT_TRUE(enabled(IDM_UNLOAD_ALL_DATA_SHEETS));
    runLoadDialog([&](HWND dialog) {
        EXPECT_EQ(windowText(dialog), "Load Data Sheet");
        EXPECT_EQ(listBoxLines(dialog, IDC_LOADDS_FILES),
                  (Names{"emberfall_feats.cds", "emberfall_gear.cds", "emberfall_kits.cds",
                         "emberfall_skills.cds", "emberfall_skills_bin.cds", "emberfall_spells.mds",
                         "emberfall_training.cds", "oren.chr", "tamsin.chr"}));
        // Nothing is loaded and the start-up list is empty, so of the four buttons checked below
        // only Load Now has a line to work on: the first file, selected at the start.
        EXPECT_EQ(listBoxLines(dialog, IDC_LOADDS_LOADED), Names{});
        EXPECT_EQ(selectedLine(dialog, IDC_LOADDS_FILES), "emberfall_feats.cds");
        EXPECT_TRUE(buttonEnabled(dialog, IDC_LOADDS_LOAD_NOW));
        EXPECT_FALSE(buttonEnabled(dialog, IDC_LOADDS_UNLOAD_NOW));
        EXPECT_FALSE(buttonEnabled(dialog, IDC_LOADDS_ALWAYS_FROM_LOADED));
        EXPECT_FALSE(buttonEnabled(dialog, IDC_LOADDS_REMOVE));

        selectLine(dialog, IDC_LOADDS_FILES, "emberfall_gear.cds");
        click(dialog, IDC_LOADDS_LOAD_NOW);
        EXPECT_EQ(listBoxLines(dialog, IDC_LOADDS_LOADED), Names{"emberfall_gear.cds"});
        EXPECT_EQ(selectedLine(dialog, IDC_LOADDS_LOADED), "emberfall_gear.cds");
        EXPECT_EQ(selectedLine(dialog, IDC_LOADDS_FILES), "emberfall_kits.cds");
        EXPECT_TRUE(buttonEnabled(dialog, IDC_LOADDS_UNLOAD_NOW));

        // Double clicks load and unload.
        notifyDialog(dialog, IDC_LOADDS_FILES, LBN_DBLCLK);
        // Kits is loaded without being selected first, because loading gear left it selected; it
        // goes after the sheet already loaded.
        EXPECT_EQ(loadedDataSheetNames(), (Names{"emberfall_gear.cds", "emberfall_kits.cds"}));
        selectLine(dialog, IDC_LOADDS_LOADED, "emberfall_gear.cds");
        notifyDialog(dialog, IDC_LOADDS_LOADED, LBN_DBLCLK);
        EXPECT_EQ(loadedDataSheetNames(), Names{"emberfall_kits.cds"});
        EXPECT_EQ(listBoxLines(dialog, IDC_LOADDS_LOADED), Names{"emberfall_kits.cds"});
        EXPECT_EQ(listBoxLines(dialog, IDC_LOADDS_FILES),
                  (Names{"emberfall_feats.cds", "emberfall_gear.cds", "emberfall_skills.cds",
                         "emberfall_skills_bin.cds", "emberfall_spells.mds",
                         "emberfall_training.cds", "oren.chr", "tamsin.chr"}));
        // The unloaded file returns to its sorted place and is selected there, which the clicks on
        // the start-up buttons below depend on.
        EXPECT_EQ(selectedLine(dialog, IDC_LOADDS_FILES), "emberfall_gear.cds");

        click(dialog, IDC_LOADDS_ALWAYS_FROM_LOADED);
        click(dialog, IDC_LOADDS_ALWAYS_FROM_FILES);
        click(dialog, IDC_LOADDS_ALWAYS_FROM_FILES);
        // Kits comes from the loaded list, gear from the files; the second click on the same file
        // adds no duplicate.
        EXPECT_EQ(listBoxLines(dialog, IDC_LOADDS_ALWAYS),
                  (Names{"emberfall_kits.cds", "emberfall_gear.cds"}));
        EXPECT_TRUE(buttonEnabled(dialog, IDC_LOADDS_REMOVE));
        // Ending with IDCANCEL shows that the start-up list is kept even then: there is nothing to
        // confirm, as each load took effect at once.
        return IDCANCEL;
    });
    EXPECT_EQ(messages.texts(), Names{});
    EXPECT_EQ(iniValue("datasheet0"), "emberfall_kits.cds");
    EXPECT_EQ(iniValue("datasheet1"), "emberfall_gear.cds");
    EXPECT_EQ(iniValue("datasheet2"), "");
}

TEST_F(LoadDataSheetDialogTest, TheSampleCharacterBringsItsDataSheetsAndUnloadAllKeepsItOpen) {
    // Gear is put on the start-up list and skills is not, so Unload All has one sheet to drop and
    // one to leave loaded.
    WritePrivateProfileStringA("Data Sheets", "datasheet0", "emberfall_gear.cds",
                               iniPath().c_str());
    HWND window = open("tamsin.chr");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    CharacterSheet* sheet = getWindowSheet(window);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(loadedDataSheetNames(), (Names{"emberfall_skills.cds", "emberfall_gear.cds"}));
    EXPECT_TRUE(enabled(IDM_LOAD_DATA_SHEET));

    // Select Item offers the data sheets' skills.
    ASSERT_EQ(openListWindow(*sheet, kSkills), 1);
    pumpMessages();
    HWND listWindow = listWindowOf(*sheet, kSkills);
    SendMessageA(GetDlgItem(listWindow, kListBoxId), LB_SETSEL, TRUE, 0);
    ASSERT_NE(findGameSystemCategory(*sheet->gameSystem, "Skills", true), nullptr);
    SendMessageA(listWindow, WM_COMMAND, IDM_NEW_ITEM, 0);
    pumpMessages();
    ASSERT_NE(selectionWindowHandle(), nullptr);
    EXPECT_EQ(windowText(selectionWindowHandle()), "Available Skills");

    // Kept to compare identity afterwards: the open sheet holds this pointer, so unloading has to
    // work on the same record. A freed and recreated one would leave the sheet with a dangling
    // pointer.
    GameSystemRecord* gameSystem = sheet->gameSystem;
    command(IDM_UNLOAD_ALL_DATA_SHEETS);
    EXPECT_EQ(messages.texts(), Names{});
    EXPECT_EQ(selectionWindowHandle(), nullptr);
    EXPECT_EQ(loadedDataSheetNames(), Names{"emberfall_gear.cds"});
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(sheet->gameSystem, gameSystem);
    EXPECT_EQ(findOrAddGameSystem("Emberfall", gameSystemList), gameSystem);
    // The rule files were read again: their categories have rules.
    const DataSheetCategory* skills = findGameSystemCategory(*gameSystem, "Skills", true);
    ASSERT_NE(skills, nullptr);
    EXPECT_NE(skills->rules, nullptr);
}
