#pragma once
// Window tests that open the sample sheets in the program's real frame, with
// everything a sheet needs to read and show itself installed.

#include "core/source_files.h"
#include "dialogs/ui/window_dialog_controls.h"
#include "sheet/ui/dialog_item_scripts.h"
#include "sheetfile/sheet_reader.h"
#include "shell/ui/frame_services_impl.h"
#include "shell/ui/open_files.h"
#include "shell/ui/shell_state.h"
#include "tests/shell/ui/shell_frame_fixture.h"
#include "tests/support/ui/window_test.h"

#include <string>

class SheetFrameTest : public ShellFrameTest {
  protected:
    static void SetUpTestSuite() {
        setUpShell();
        installFrameServices();
        installWindowDialogControls();
        installDialogScriptPosting();
        installCharacterSheetReader();
    }

    void SetUp() override {
        shellDirectories().source = VELL_SAMPLES_DIR;
        openFrame(0, 0, 900, 700);
    }

    void TearDown() override { closeFrame(); }

    // Opens a file of the samples folder; its window, or null.
    HWND open(const char* name) {
        std::string path = std::string(VELL_SAMPLES_DIR) + "/" + name;
        HWND window = nullptr;
        openFileByType(frame, path, name, window);
        pumpMessages();
        return window;
    }
};
