#pragma once
// Directory searches by pattern, filtered by attributes, and what is built
// on them; the current directory of a drive.

#include <windows.h>

#include <optional>
#include <string>

// A search that returns only entries holding every bit of its mask; closed
// when it goes away.
class MatchingFileSearch {
  public:
    MatchingFileSearch() = default;
    ~MatchingFileSearch();
    MatchingFileSearch(const MatchingFileSearch&) = delete;
    MatchingFileSearch& operator=(const MatchingFileSearch&) = delete;

    const WIN32_FIND_DATAA& entry() const { return entry_; }

  private:
    friend bool findFirstMatchingFile(const std::string&, DWORD, MatchingFileSearch&);
    friend bool findNextMatchingFile(MatchingFileSearch&);
    friend void endFileSearch(MatchingFileSearch&);
    bool skipToMatch();

    HANDLE handle_ = INVALID_HANDLE_VALUE;
    DWORD mask_ = 0;
    WIN32_FIND_DATAA entry_{};
};

// Positions the search on the first matching entry; false when there is none.
bool findFirstMatchingFile(const std::string& pattern, DWORD mask, MatchingFileSearch& search);
// The next matching entry; false when there is no more.
bool findNextMatchingFile(MatchingFileSearch& search);
void endFileSearch(MatchingFileSearch& search);

// Whether at least one entry matches the path or wildcard pattern.
bool fileExists(const std::string& pattern);

// Adds the names of the matching entries to a list box, or to a combo box
// when listingMessage is CB_DIR.
void fillListWithFiles(HWND control, UINT listingMessage, const std::string& pattern, DWORD mask);

// The current directory of a drive (1 = A:), or of the current drive for 0;
// the process stays in its own current directory.
std::optional<std::string> getDriveDirectory(int drive);
