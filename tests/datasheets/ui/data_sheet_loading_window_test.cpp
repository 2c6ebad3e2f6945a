/*
 * Drives the loading window through its view interface and inspects the real window with Win32
 * calls. The window is found by its class name and its texts by control id, so the tests depend on
 * both staying the same. A view is opened first, which creates the window hidden, then filled,
 * shown and closed; the fixture closes it again after a test in any case.
 */
#include "core/source_files.h"
#include "datasheets/data_sheet_loading_view.h"
#include "datasheets/ui/data_sheet_loading_window.h"
#include "tests/core/ui/scoped_program_context.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <windows.h>

namespace {

HWND loadingWindow() {
    return FindWindowA("VellDataSheetLoading", nullptr);
}

std::string controlText(int id) {
    char text[256] = {};
    GetDlgItemTextA(loadingWindow(), id, text, sizeof text);
    return text;
}

// A 24-bit bitmap file of the size, all grey.
void writeBitmap(const std::string& path, int width, int height) {
    // Bitmap rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes
    // 16, while 500 needs 1500 and takes no padding.
    const int stride = (width * 3 + 3) & ~3;
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = static_cast<DWORD>(stride * height);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4d42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + info.biSizeImage;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out << std::string(info.biSizeImage, '\x80');
}

// The program context is declared before the view, so it is built first and destroyed last.
class LoadingWindowTest : public testing::Test {
  protected:
    void TearDown() override { view_->close(); }
    ScopedProgramContext program;
    const std::unique_ptr<DataSheetLoadingView> view_ = makeDataSheetLoadingWindow();
};

} // namespace

TEST_F(LoadingWindowTest, ShowsNameTitleAndCopyrightUntilClosed) {
    view_->open("gear.cds");
    ASSERT_NE(loadingWindow(), nullptr);
    EXPECT_FALSE(IsWindowVisible(loadingWindow()));
    // Until a title is set, the title field carries the file name.
    EXPECT_EQ(controlText(103), "gear.cds");
    view_->setTitle("Emberfall Gear");
    view_->setCopyright("Written for Veltrane");
    view_->show();
    EXPECT_TRUE(IsWindowVisible(loadingWindow()));
    EXPECT_EQ(controlText(103), "Emberfall Gear");
    EXPECT_EQ(controlText(102), "Written for Veltrane");
    view_->close();
    EXPECT_EQ(loadingWindow(), nullptr);
}

TEST_F(LoadingWindowTest, KeyPressEndsTheCopyrightWait) {
    program.startupComplete = true;
    view_->open("gear.cds");
    view_->show();
    // The key is posted, not sent, so it lies in the queue when waitUntil begins. Ending within
    // two seconds of a five-second wait shows that the key ended it.
    PostMessageA(loadingWindow(), WM_KEYDOWN, VK_SPACE, 0);
    const auto start = std::chrono::steady_clock::now();
    view_->waitUntil(start + std::chrono::seconds(5));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(LoadingWindowTest, LogoWidensTheWindowAndSitsAboveTheTexts) {
    char folder[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, folder), 0u);
    const std::string directory = folder;
    writeBitmap(directory + "\\vell_logo.bmp", 500, 60);
    // The source directory is global state. It is changed only around setLogo, which looks the
    // bitmap up by its bare name, and put back before the first check on the window.
    const std::string savedSource = shellDirectories().source;
    shellDirectories().source = directory;
    view_->open("gear.cds");
    view_->setCopyright("Written for Veltrane");
    view_->setLogo("vell_logo.bmp");
    shellDirectories().source = savedSource;
    DeleteFileA((directory + "\\vell_logo.bmp").c_str());
    RECT client{};
    GetClientRect(loadingWindow(), &client);
    EXPECT_EQ(client.right, 500);
    RECT picture{};
    GetWindowRect(GetDlgItem(loadingWindow(), 104), &picture);
    EXPECT_EQ(picture.right - picture.left, 500);
    EXPECT_EQ(picture.bottom - picture.top, 60);
    RECT title{};
    GetWindowRect(GetDlgItem(loadingWindow(), 103), &title);
    // The logo's 60 pixels and a gap of 8 put the title 68 below the picture's top.
    EXPECT_EQ(title.top - picture.top, 68);
}
