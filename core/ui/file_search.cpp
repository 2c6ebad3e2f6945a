/*
 * Walks the files that match a pattern and stops at those carrying the attributes of a mask. The
 * search object holds the find handle, the mask and the current entry; findFirstMatchingFile opens
 * it, findNextMatchingFile advances it, and both use skipToMatch to pass over other entries.
 * INVALID_HANDLE_VALUE marks a search that is not open.
 */
#include "core/ui/file_search.h"

#include "core/file_listing.h"

MatchingFileSearch::~MatchingFileSearch() {
    endFileSearch(*this);
}

// Tests the entry already loaded before fetching another, so a caller must have filled entry_
// first.
bool MatchingFileSearch::skipToMatch() {
    while (!hasAllAttributes(entry_.dwFileAttributes, mask_))
        if (!FindNextFileA(handle_, &entry_))
            return false;
    return true;
}

bool findFirstMatchingFile(const std::string& pattern, DWORD mask, MatchingFileSearch& search) {
    // Closing first lets one object serve several searches without leaking the earlier handle.
    endFileSearch(search);
    search.mask_ = mask;
    search.handle_ = FindFirstFileA(pattern.c_str(), &search.entry_);
    if (search.handle_ != INVALID_HANDLE_VALUE && search.skipToMatch())
        return true;
    endFileSearch(search);
    return false;
}

bool findNextMatchingFile(MatchingFileSearch& search) {
    // When the files run out the handle stays open until endFileSearch, a new search or the
    // destructor closes it.
    return search.handle_ != INVALID_HANDLE_VALUE &&
           FindNextFileA(search.handle_, &search.entry_) && search.skipToMatch();
}

void endFileSearch(MatchingFileSearch& search) {
    if (search.handle_ != INVALID_HANDLE_VALUE)
        FindClose(search.handle_);
    // Resetting the handle makes a second call do nothing, so the destructor may follow an
    // explicit end.
    search.handle_ = INVALID_HANDLE_VALUE;
}

bool fileExists(const std::string& pattern) {
    MatchingFileSearch search;
    return findFirstMatchingFile(pattern, 0, search);
}

void fillListWithFiles(HWND control, UINT listingMessage, const std::string& pattern, DWORD mask) {
    // The listing message tells the kind of control: CB_DIR means a combo box, and anything else
    // is treated as a list box.
    const UINT addMessage = listingMessage == CB_DIR ? CB_ADDSTRING : LB_ADDSTRING;
    MatchingFileSearch search;
    for (bool found = findFirstMatchingFile(pattern, mask, search); found;
         found = findNextMatchingFile(search)) {
        const WIN32_FIND_DATAA& entry = search.entry();
        const std::string name =
            listedFileName(entry.cFileName, entry.cAlternateFileName[0] != '\0');
        // The name lasts for one pass of the loop, so the control must be one that keeps its own
        // copy of strings.
        SendMessageA(control, addMessage, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
}

std::optional<std::string> getDriveDirectory(int drive) {
    char buffer[MAX_PATH];
    if (drive == 0) {
        const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
        // When the buffer is too small the call returns the size it needs, so a length that does
        // not fit counts as failure, just like 0.
        if (length == 0 || length >= sizeof buffer)
            return std::nullopt;
        return std::string(buffer, length);
    }
    // Drives count from 1 for A to 26 for Z: 3 gives 'A' + 2, which is C, and the path "C:.".
    if (drive < 1 || drive > 26)
        return std::nullopt;
    // "X:." names that drive's current directory without making it ours.
    const char relative[] = {static_cast<char>('A' + drive - 1), ':', '.', '\0'};
    const DWORD length = GetFullPathNameA(relative, sizeof buffer, buffer, nullptr);
    if (length == 0 || length >= sizeof buffer)
        return std::nullopt;
    return std::string(buffer, length);
}
