/*
 * Gives each derived test a working copy of the sample sheet, already open in the frame. SetUp
 * writes the copy before the base SetUp runs, then openCopy opens it and fills in the window and
 * sheet pointers. A test can call openCopy again to read back what it saved, which replaces both
 * pointers. TearDown runs the base first and deletes the files afterwards.
 */
#pragma once
// Window tests on Tamsin, copied under a name of the test's own into the
// temporary folder and opened in the real frame: what they save never
// reaches the sample.

#include "sheet/character_sheet.h"
#include "sheetwindows/ui/sheet_family.h"
#include "shell/ui/open_files.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>

class SampleCharacterCopyTest : public SheetFrameTest {
  protected:
    explicit SampleCharacterCopyTest(std::string copyName) : copyName_(std::move(copyName)) {}

    void SetUp() override {
        char directory[MAX_PATH];
        GetTempPathA(sizeof directory, directory);
        path = std::string(directory) + copyName_;
        std::ifstream sample(std::string(VELL_SAMPLES_DIR) + "/tamsin.chr", std::ios::binary);
        // The unnamed stream closes with this statement, so the whole copy is on disk before it is
        // opened.
        std::ofstream(path, std::ios::binary) << sample.rdbuf();
        SheetFrameTest::SetUp();
        openCopy();
    }

    void TearDown() override {
        SheetFrameTest::TearDown();
        DeleteFileA(path.c_str());
        // Replaces the last three characters, "x.chr" giving "x.bak", so the copy's name needs a
        // three-letter extension.
        DeleteFileA((path.substr(0, path.size() - 3) + "bak").c_str());
    }

    void openCopy() {
        std::string opened = path;
        HWND window = nullptr;
        openFileByType(frame, opened, copyName_.c_str(), window);
        pumpMessages();
        ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
        sheetWindow = window;
        sheet = getWindowSheet(window);
    }

    std::string path;
    HWND sheetWindow = nullptr;
    CharacterSheet* sheet = nullptr;
    MessageRecorder messages;

  private:
    std::string copyName_;
};
