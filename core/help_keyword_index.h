#pragma once
// The keyword index of a WinHelp file: whether a keyword is listed, read
// from the file's "|KWBTREE" without asking Windows Help. Only the pages a
// look-up passes through are read, and each only once while the index lives.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What a page read during a look-up throws when the file cannot give it or
// it does not hold what its header promises.
struct HelpFileError {};

struct HelpBTreeEntry {
    std::string key;
    int16_t pageNumber = 0;  // index entries: the page holding keys from this key on
    uint32_t fileOffset = 0; // directory leaves: where the internal file starts
    int16_t topicCount = 0;  // keyword leaves
    uint32_t dataOffset = 0; // keyword leaves
};

struct HelpBTreePage {
    bool isIndex = false;
    int16_t entryCount = 0;
    int16_t previousPage = -1; // index pages: the child holding the keys below the first
    int16_t nextPage = -1;     // leaf pages
    std::vector<HelpBTreeEntry> entries;
};

enum class HelpBTreeKind { directory, keywords };

class HelpBTree {
  public:
    // False when the internal file's header cannot be read or is not a
    // B-tree's.
    bool open(std::FILE* file, uint32_t offset, HelpBTreeKind kind);
    void close();
    // The leaf entry whose key equals the key without regard to case, or
    // null. Throws HelpFileError when a page on the way cannot be had.
    const HelpBTreeEntry* find(std::string_view key);

  private:
    const HelpBTreePage& page(int level, int number);

    std::FILE* file_ = nullptr; // not owned
    HelpBTreeKind kind_ = HelpBTreeKind::directory;
    long firstPageOffset_ = 0;
    int pageSize_ = 0;
    int rootPage_ = 0;
    int levels_ = 0;
    std::vector<std::unique_ptr<HelpBTreePage>> pages_;
};

class HelpKeywordIndex {
  public:
    HelpKeywordIndex() = default;
    HelpKeywordIndex(const HelpKeywordIndex&) = delete;
    HelpKeywordIndex& operator=(const HelpKeywordIndex&) = delete;

    // False when already open, or the file cannot be read or is not a help
    // file with a keyword index; nothing is said.
    bool open(const std::string& path);
    // -1 when the keyword is not listed or the index is not open, else its
    // topic count. Throws HelpFileError when a page cannot be read.
    int find(std::string_view keyword);
    void close();

  private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    std::unique_ptr<std::FILE, FileCloser> file_;
    bool opened_ = false;
    HelpBTree directory_;
    HelpBTree keywords_;
};

void initHelpKeywordIndex(HelpKeywordIndex& index);
// 1 on success, 0 otherwise (and at once when the index is open already).
int openHelpKeywordIndex(HelpKeywordIndex& index, const std::string& path);
int findHelpKeyword(HelpKeywordIndex& index, std::string_view keyword);
void freeHelpKeywordIndex(HelpKeywordIndex& index);
