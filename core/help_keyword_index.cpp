/*
 * Looks up keywords in a help file through two B-trees of the same page layout. Opening the index
 * checks the file's magic number, opens the directory tree and finds there the offset of the
 * keyword tree, which later look-ups search. Each tree goes down from its root to one leaf,
 * reading pages when they are first needed and keeping them until it is closed. The trees borrow
 * the FILE that the index owns. Damaged data raises HelpFileError, which opening the index turns
 * into false but a later look-up passes on to its caller.
 */
#include "core/help_keyword_index.h"

#include "core/text_compare.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kHelpFileMagic = 0x00035F3F;
constexpr uint16_t kBTreeMagic = 0x293B;
constexpr std::size_t kHelpHeaderSize = 16;
constexpr std::size_t kBTreeHeaderSize = 47;
constexpr std::size_t kLeafHeaderSize = 8;
constexpr std::size_t kIndexHeaderSize = 6;

// Reads little-endian fields from one page, throwing when a field would run
// past its end.
class ByteReader {
  public:
    ByteReader(const unsigned char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    uint16_t u16() {
        need(2);
        // Low byte first: the bytes 3B 29 give 0x293B.
        uint16_t value = static_cast<uint16_t>(bytes_[at_] | bytes_[at_ + 1] << 8);
        at_ += 2;
        return value;
    }
    int16_t s16() { return static_cast<int16_t>(u16()); }
    uint32_t u32() {
        // The low half is read in its own statement, because the order in which the operands of |
        // are evaluated is not fixed.
        uint32_t low = u16();
        return low | static_cast<uint32_t>(u16()) << 16;
    }
    std::string text() {
        // The search for the ending zero stops at the end of the page, so a key without one
        // throws.
        const void* end = std::memchr(bytes_ + at_, 0, size_ - at_);
        if (!end)
            throw HelpFileError{};
        std::size_t length = static_cast<const unsigned char*>(end) - (bytes_ + at_);
        std::string value(reinterpret_cast<const char*>(bytes_ + at_), length);
        at_ += length + 1;
        return value;
    }
    void skip(std::size_t count) {
        need(count);
        at_ += count;
    }

  private:
    void need(std::size_t count) const {
        // at_ never exceeds size_, so this subtraction cannot wrap, whereas at_ + count could.
        if (size_ - at_ < count)
            throw HelpFileError{};
    }

    const unsigned char* bytes_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void readExactly(std::FILE* file, long offset, unsigned char* bytes, std::size_t size) {
    // A 32-bit offset from the file can turn negative where long has 32 bits.
    if (offset < 0 || std::fseek(file, offset, SEEK_SET) != 0 ||
        std::fread(bytes, 1, size, file) != size)
        throw HelpFileError{};
}

// The key comes first in each kind of entry. An index page follows it with a page number, a
// directory leaf with an offset, and a keyword leaf with a count and an offset.
HelpBTreeEntry readEntry(ByteReader& reader, bool index, HelpBTreeKind kind) {
    HelpBTreeEntry entry;
    entry.key = reader.text();
    if (index) {
        entry.pageNumber = reader.s16();
    } else if (kind == HelpBTreeKind::directory) {
        entry.fileOffset = reader.u32();
    } else {
        entry.topicCount = reader.s16();
        entry.dataOffset = reader.u32();
    }
    return entry;
}

int compareKey(const HelpBTreeEntry& entry, std::string_view key) {
    return compareTextNoCase(entry.key, key);
}

// The child of an index page under which the key lies.
int childFor(const HelpBTreePage& page, std::string_view key) {
    // With entries G to page 4 and P to page 7, and previousPage 2, key C leads to 2, K to 4 and P
    // to 7. An empty page also leads to previousPage.
    const auto& entries = page.entries;
    if (entries.empty() || compareKey(entries.front(), key) > 0)
        return page.previousPage;
    for (std::size_t i = 0; i + 1 < entries.size(); ++i)
        if (compareKey(entries[i + 1], key) > 0)
            return entries[i].pageNumber;
    return entries.back().pageNumber;
}

} // namespace

bool HelpBTree::open(std::FILE* file, uint32_t offset, HelpBTreeKind kind) {
    // Closing first means that a failed open leaves file_ null, and find() then answers null.
    close();
    unsigned char header[kBTreeHeaderSize];
    readExactly(file, static_cast<long>(offset), header, sizeof header);
    ByteReader reader(header, sizeof header);
    reader.skip(9);
    if (reader.u16() != kBTreeMagic)
        return false;
    reader.skip(2);
    pageSize_ = reader.u16();
    reader.skip(20);
    rootPage_ = reader.s16();
    reader.skip(2);
    const int totalPages = reader.s16();
    levels_ = reader.s16();
    // The count is signed in the file; a negative one would become a huge size in the resize
    // below.
    if (pageSize_ == 0 || totalPages <= 0)
        return false;
    file_ = file;
    kind_ = kind;
    firstPageOffset_ = static_cast<long>(offset) + static_cast<long>(kBTreeHeaderSize);
    // One empty slot for each page; page() fills them and checks numbers against this size.
    pages_.resize(static_cast<std::size_t>(totalPages));
    return true;
}

void HelpBTree::close() {
    file_ = nullptr;
    pages_.clear();
}

// The level, not the page's own data, decides whether it is parsed as index or leaf. The reference
// stays good until the tree is closed, since each page has its own allocation.
const HelpBTreePage& HelpBTree::page(int level, int number) {
    if (number < 0 || static_cast<std::size_t>(number) >= pages_.size())
        throw HelpFileError{};
    const bool index = level >= 2;
    if (const auto& cached = pages_[number]) {
        // A page met again at another kind would let a damaged file loop.
        if (cached->isIndex != index)
            throw HelpFileError{};
        return *cached;
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(pageSize_));
    readExactly(file_, firstPageOffset_ + static_cast<long>(number) * pageSize_, bytes.data(),
                bytes.size());
    ByteReader reader(bytes.data(), bytes.size());
    auto page = std::make_unique<HelpBTreePage>();
    page->isIndex = index;
    reader.skip(2);
    page->entryCount = reader.s16();
    page->previousPage = reader.s16();
    // Leaves have this extra field, so their entries start at byte 8 and those of an index page at
    // byte 6.
    if (!index)
        page->nextPage = reader.s16();
    // A negative count gives no entries; one too large for the page ends in the reader's throw.
    for (int i = 0; i < page->entryCount; ++i)
        page->entries.push_back(readEntry(reader, index, kind_));
    // Stored only once fully parsed, so a throw leaves the slot empty and a later look-up reads
    // the page again.
    pages_[number] = std::move(page);
    return *pages_[number];
}

// The result points into the page cache and must not be used after close() or another open().
const HelpBTreeEntry* HelpBTree::find(std::string_view key) {
    if (!file_)
        return nullptr;
    int number = rootPage_;
    // Each step goes one level down and level 1 is read as a leaf, so a
    // damaged file cannot make the search loop.
    for (int level = std::max(levels_, 1); level >= 1; --level) {
        const HelpBTreePage& current = page(level, number);
        if (current.isIndex) {
            number = childFor(current, key);
            continue;
        }
        for (const HelpBTreeEntry& entry : current.entries) {
            const int order = compareKey(entry, key);
            if (order == 0)
                return &entry;
            // Keys are taken to ascend, so the first greater one shows that the key is absent.
            if (order > 0)
                return nullptr;
        }
        return nullptr;
    }
    return nullptr;
}

bool HelpKeywordIndex::open(const std::string& path) {
    // Tests file_, not opened_: after an attempt that failed beyond fopen, close() must come
    // before the next open.
    if (file_)
        return false;
    file_.reset(std::fopen(path.c_str(), "rb"));
    if (!file_)
        return false;
    try {
        unsigned char header[kHelpHeaderSize];
        readExactly(file_.get(), 0, header, sizeof header);
        ByteReader reader(header, sizeof header);
        if (reader.u32() != kHelpFileMagic)
            return false;
        const uint32_t directoryStart = reader.u32();
        if (!directory_.open(file_.get(), directoryStart, HelpBTreeKind::directory))
            return false;
        const HelpBTreeEntry* keywordFile = directory_.find("|KWBTREE");
        if (!keywordFile)
            return false;
        opened_ = keywords_.open(file_.get(), keywordFile->fileOffset, HelpBTreeKind::keywords);
    } catch (const HelpFileError&) {
        opened_ = false;
    }
    return opened_;
}

int HelpKeywordIndex::find(std::string_view keyword) {
    if (!opened_)
        return -1;
    const HelpBTreeEntry* entry = keywords_.find(keyword);
    return entry ? entry->topicCount : -1;
}

void HelpKeywordIndex::close() {
    // The trees let go of the FILE before it is closed.
    directory_.close();
    keywords_.close();
    file_.reset();
    opened_ = false;
}

void initHelpKeywordIndex(HelpKeywordIndex& index) {
    index.close();
}

int openHelpKeywordIndex(HelpKeywordIndex& index, const std::string& path) {
    return index.open(path) ? 1 : 0;
}

int findHelpKeyword(HelpKeywordIndex& index, std::string_view keyword) {
    return index.find(keyword);
}

void freeHelpKeywordIndex(HelpKeywordIndex& index) {
    index.close();
}
