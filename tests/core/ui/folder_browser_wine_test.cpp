// The shell's folder browser, ended by a probe as a user would end it.
#include "core/ui/folder_browser.h"

#include "tests/core/ui/dialog_probe.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr const char* kPrompt = "Select the Source Directory.";

class ChooseFolder : public testing::Test {
  protected:
    void SetUp() override {
        // Not under the temporary directory: the browser does not show the
        // hidden folder that holds it.
        folder_ = "C:\\vellfolder" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder_.c_str(), nullptr);
    }
    void TearDown() override { RemoveDirectoryA(folder_.c_str()); }

    // Runs the browser from the path; the probe picks the command that ends it.
    int choose(std::string& path, const std::function<int(HWND)>& probe) {
        return static_cast<int>(
            probeModalDialog([&] { return chooseFolder(nullptr, kPrompt, path); }, probe));
    }

    std::string folder_;
};

TEST_F(ChooseFolder, OpensOnTheGivenFolderAndGivesItBack) {
    std::string path = folder_;
    bool prompted = false;
    EXPECT_EQ(choose(path,
                     [&](HWND dialog) {
                         prompted = dialogShowsText(dialog, kPrompt);
                         return IDOK;
                     }),
              1);
    EXPECT_TRUE(prompted);
    EXPECT_EQ(lstrcmpiA(path.c_str(), folder_.c_str()), 0) << path;
}

TEST_F(ChooseFolder, CancelLeavesThePath) {
    std::string path = folder_;
    EXPECT_EQ(choose(path, [](HWND) { return IDCANCEL; }), 0);
    EXPECT_EQ(path, folder_);
}

TEST_F(ChooseFolder, FolderOutsideTheFileSystemGivesNothing) {
    std::string path = folder_;
    EXPECT_EQ(choose(path,
                     [](HWND dialog) {
                         PIDLIST_ABSOLUTE computer = nullptr;
                         SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer);
                         SendMessageA(dialog, BFFM_SETSELECTIONA, FALSE,
                                      reinterpret_cast<LPARAM>(computer));
                         ILFree(computer);
                         return IDOK;
                     }),
              0);
    EXPECT_EQ(path, folder_);
}

} // namespace
