#pragma once
// Printing a document from its window to the test printer: the frame with
// the default printer read, and the document written to the temporary folder
// under a name no earlier print used, so that its PDF file can be told from
// the others.

#include "printing/ui/printer.h"
#include "resources/resource.h"
#include "shell/ui/open_files.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/printing/ui/printed_output.h"
#include "tests/shell/ui/shell_frame_fixture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

class DocumentPrintTest : public ShellFrameTest {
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

    // The bytes as a file named from the stem and extension, opened in its
    // window.
    HWND openDocument(const std::string& stem, const std::string& extension,
                      const std::string& bytes) {
        char directory[MAX_PATH];
        GetTempPathA(sizeof directory, directory);
        name_ = uniqueDocumentName(stem) + extension;
        std::string path = std::string(directory) + name_;
        std::ofstream(path, std::ios::binary) << bytes;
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
