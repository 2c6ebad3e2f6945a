// The frame's Online Support.

#include "core/source_files.h"
#include "core/ui/help.h"
#include "resources/resource.h"
#include "shell/ui/shell_state.h"
#include "tests/shell/ui/shell_frame_fixture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sends the Online Support command to a real frame and checks which document the program tries to
// open. SetUp swaps the shell directories for made-up ones, so the expected path doesn't depend on
// the machine. The test puts a recording opener in place of the real one, and TearDown clears it
// and restores the saved directories.
class OnlineSupportTest : public ShellFrameTest {
  protected:
    static void SetUpTestSuite() { setUpShell(); }

    void SetUp() override {
        saved_ = shellDirectories();
        shellDirectories() = ShellDirectories{"c:\\vell", "c:\\vell\\source"};
    }
    void TearDown() override {
        setDocumentOpener(nullptr);
        shellDirectories() = saved_;
    }

    MessageRecorder messages;

  private:
    ShellDirectories saved_;
};

TEST_F(OnlineSupportTest, OnlineSupportIsOfferedAndOpensThePage) {
    openFrame(10, 20, 640, 480);
    // MF_ENABLED is zero, so equality also rules out a checked entry, and a missing command, which
    // GetMenuState reports as -1.
    for (HMENU menu : {shell.menus.frame.menu.get(), shell.menus.charsheet.menu.get()})
        EXPECT_EQ(GetMenuState(menu, IDM_ONLINE_SUPPORT, MF_BYCOMMAND), MF_ENABLED);

    std::vector<std::string> opened;
    setDocumentOpener([&](HWND, const DocumentTarget& document) {
        opened.push_back(document.target);
        return true;
    });
    SendMessageA(frame, WM_COMMAND, MAKEWPARAM(IDM_ONLINE_SUPPORT, 0), 0);
    closeFrame();
    EXPECT_EQ(opened,
              std::vector<std::string>{"c:\\vell\\source\\orvel\\html\\OnlineSupport.html"});
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

} // namespace
