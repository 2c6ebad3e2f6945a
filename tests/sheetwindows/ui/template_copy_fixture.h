#pragma once
// Window tests on a copy of the sample template in a folder of their own,
// opened in the real frame: what they change and save never reaches the
// samples.

#include "core/file_system.h"
#include "core/preferences.h"
#include "core/ui/windows_file_system.h"
#include "keywords/keyword_file.h"
#include "keywords/keyword_file_target.h"
#include "sheetfile/sheet_writer.h"
#include "sheetwindows/ui/sheet_family.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

inline std::string readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The sheet as it would be saved.
inline std::string sheetBytes(CharacterSheet& sheet) {
    MemoryFileTarget target;
    KeywordFileContext context;
    context.file = &target;
    context.fileName = sheet.title;
    context.binary = preferences().binary;
    EXPECT_TRUE(writeCharacterSheet(sheet, context));
    return target.takeBytes();
}

class TemplateCopyTest : public SheetFrameTest {
  protected:
    void SetUp() override {
        previousFiles = &setFileSystem(windowsFileSystem());
        char directory[MAX_PATH];
        GetTempPathA(sizeof directory, directory);
        folder = std::string(directory) + "vell-design-test";
        CreateDirectoryA(folder.c_str(), nullptr);
        path = folder + "\\emberfall.cst";
        // Without the data sheets the sample names, which are not copied.
        original = readFileBytes(std::string(VELL_SAMPLES_DIR) + "/emberfall.cst");
        const std::string dataSheets = "datafile emberfall_skills.cds emberfall_gear.cds end\n";
        if (const std::size_t at = original.find(dataSheets); at != std::string::npos)
            original.erase(at, dataSheets.size());
        std::ofstream(path, std::ios::binary) << original;
        SheetFrameTest::SetUp();
        shellDirectories().source = folder;
        window = openCopy();
        ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
        sheet = getWindowSheet(window);
        SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
        pumpMessages();
    }

    void TearDown() override {
        SheetFrameTest::TearDown();
        DeleteFileA(path.c_str());
        DeleteFileA((folder + "\\emberfall.bak").c_str());
        RemoveDirectoryA(folder.c_str());
        setFileSystem(*previousFiles);
    }

    // Opens the copy; its window, or null.
    HWND openCopy() {
        HWND opened = nullptr;
        openFileByType(frame, path, "emberfall.cst", opened);
        pumpMessages();
        return opened;
    }

    FileSystem* previousFiles = nullptr;
    std::string folder;
    std::string path;
    std::string original;
    HWND window = nullptr;
    CharacterSheet* sheet = nullptr;
    MessageRecorder messages;
};
