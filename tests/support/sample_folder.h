#pragma once
// Tests that change sample files work on copies of the sample folder.

#include <filesystem>

// Window tests keep short-lived copies of their own in the sample folder,
// named "vell-...", which a test running beside them may remove while
// another walks the folder to copy it: they are no samples and are not
// copied.
inline bool isScratchCopyOfATest(const std::filesystem::directory_entry& entry) {
    return entry.path().filename().string().starts_with("vell-");
}
