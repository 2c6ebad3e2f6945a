#include "core/messages.h"
#include "core/ui/document_messages.h"
#include "filters/ui/text_editor_base.h"
#include "filters/ui/text_file_window.h"
#include "resources/resource.h"
#include "shell/ui/open_files.h"
#include "shell/ui/shell_state.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/shell/ui/shell_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string temporaryPath(const char* name) {
    char directory[MAX_PATH];
    GetTempPathA(sizeof directory, directory);
    return std::string(directory) + name;
}

class TextFileWindowTest : public ShellFrameTest {
  protected:
    static void SetUpTestSuite() { setUpShell(); }

    void SetUp() override {
        path = temporaryPath("vell-text-window.inc");
        std::ofstream(path, std::ios::binary) << "$$define first\r\nsecond line\r\n";
        openFrame(0, 0, 800, 600);
    }

    void TearDown() override {
        closeFrame();
        DeleteFileA(path.c_str());
        DeleteFileA(temporaryPath("vell-text-window.bak").c_str());
    }

    HWND open() {
        std::string opening = path;
        HWND window = nullptr;
        EXPECT_EQ(openFileByType(frame, opening, "vell-text-window.inc", window), 1);
        pumpMessages();
        return window;
    }

    static HWND control(HWND window) { return GetDlgItem(window, kTextEditorControlId); }

    // Types at the end of the text, as the keyboard would.
    static void typeAtEnd(HWND window, const char* text) {
        SendMessageA(control(window), EM_SETSEL, -1, -1);
        SendMessageA(control(window), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
        pumpMessages();
    }

    std::string path;
    MessageRecorder messages;
};

TEST_F(TextFileWindowTest, TextIsEditedSavedAndReadBack) {
    HWND window = open();
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    EXPECT_EQ(windowClassName(window), kTextFileWindowClass);
    EXPECT_EQ(windowText(window), "vell-text-window.inc");
    EXPECT_EQ(windowClassName(control(window)), "RichEdit20A");
    TextEditorBase* editor = textEditorOf(window);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->modified());

    typeAtEnd(window, "third line");
    EXPECT_TRUE(editor->modified());
    SendMessageA(window, WM_COMMAND, IDM_SAVE, 0);
    EXPECT_FALSE(editor->modified());
    // The control keeps lines apart with CR; the file gets CR LF back.
    EXPECT_EQ(readFile(path), "$$define first\r\nsecond line\r\nthird line");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(TextFileWindowTest, ClosingAChangedTextAsksFirst) {
    HWND window = open();
    ASSERT_NE(window, nullptr);
    typeAtEnd(window, "more");

    messages.answer(kAnswerCancel);
    SendMessageA(window, WM_CLOSE, 0, 0);
    pumpMessages();
    ASSERT_TRUE(IsWindow(window)) << "Cancel keeps it open";
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(messages.texts()[0], "File '" + path + "' has been changed.\n\nSave Changes?");

    messages.answer(kAnswerNo);
    SendMessageA(window, WM_CLOSE, 0, 0);
    pumpMessages();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(readFile(path), "$$define first\r\nsecond line\r\n");
}

TEST_F(TextFileWindowTest, SaveAllAsksANameForANewText) {
    HWND window = newTextFileWindow("Untitled 7");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(windowText(window), "Untitled 7");
    bool asked = false;
    probeModalDialog(
        [&] {
            SendMessageA(window, kMsgSaveIfModified, 0, 0);
            return 0;
        },
        [&](HWND) {
            asked = true;
            return IDCANCEL;
        });
    EXPECT_TRUE(asked) << "an untitled text is saved even when unchanged";
    EXPECT_TRUE(IsWindow(window));
}

} // namespace
