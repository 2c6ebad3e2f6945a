#pragma once
// Names files (.nam): names tagged with attributes (a culture, a sex...),
// each with a short information text, and free notes about the file. The
// name finder lists the names that carry the attributes the user ticks.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Little-endian header of 30 bytes at offset 0.
struct NameFileHeader {
    char magic[4] = {};
    int16_t version = 0;
    int16_t attributeCount = 0; // entries of the attribute table, entry 0 included
    uint32_t attributeOffset = 0;
    uint32_t namesSize = 0;
    uint32_t namesOffset = 0;
    uint32_t notesSize = 0;
    uint32_t notesOffset = 0;
    int16_t primaryCount = 0; // codes 1 to this are primary, the rest secondary
};

constexpr std::size_t kNameFileHeaderSize = 30;
constexpr std::size_t kNameAttributeSize = 32;
constexpr int16_t kNameFileVersion = 5;
// Bigger files are refused before they are read: a names file holds text
// that a person picks from.
constexpr std::size_t kMaxNameFileSize = 64u << 20;

// One record of the names block, its three texts seen in the block.
struct NameRecord {
    std::string_view name;
    std::string_view codes; // one byte per attribute, an index into the attribute table
    std::string_view info;
};

// The names block as read, with where each record begins: a file of tiny
// records takes a few bytes a record beyond its own.
class NameList {
  public:
    class Iterator {
      public:
        Iterator(const NameList& list, std::size_t index) : list_(&list), index_(index) {}
        NameRecord operator*() const { return (*list_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator& other) const = default;

      private:
        const NameList* list_;
        std::size_t index_;
    };

    // Takes the records of the block up to its end or a record without a name.
    void assign(std::span<const unsigned char> block);
    std::size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    NameRecord operator[](std::size_t index) const { return recordAt(starts_[index]); }
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, size()}; }
    // A record's name as a zero-terminated text that stays while the list
    // does (what a list box keeps of a listed name), and the record back
    // from it.
    const char* nameText(std::size_t index) const { return block_.c_str() + starts_[index]; }
    NameRecord recordOfName(const char* name) const {
        return recordAt(static_cast<std::size_t>(name - block_.c_str()));
    }

  private:
    NameRecord recordAt(std::size_t start) const;

    std::string block_; // its terminating zero ends a name at the block's end
    std::vector<std::uint32_t> starts_;
};

// The finder lists at most this many names at once: a list box of more is
// slow to fill and of no use to pick from.
constexpr std::size_t kMaxListedNames = 32767;

struct NameFile {
    NameFileHeader header;
    std::vector<std::string> attributes; // by code; entry 0 is never shown
    NameList names;                      // in the file's order
    std::string notes;
    bool hasNotes = false;

    bool isPrimary(int code) const { return code >= 1 && code <= header.primaryCount; }
    bool isSecondary(int code) const {
        return code > header.primaryCount && code < static_cast<int>(attributes.size());
    }
};

// Reads the file's bytes (the path is for messages). 1 when read, 0 after
// one message; the file is then left empty.
int parseNamesFile(std::span<const unsigned char> bytes, const std::string& path, NameFile& file);

// A name without "\" or "/" lies in the source directory; anything else is
// a path. 1 when read, 0 after one message.
int readNamesFile(const std::string& nameOrPath, NameFile& file);

// The path a name or path in the settings stands for.
std::string namesFilePath(const std::string& nameOrPath);

// The file's base name without directory and extension, in lower case.
std::string namesFileTitle(const std::string& path);

// One bit per attribute code.
using AttributeSet = std::vector<bool>;

// Whether a name is listed: with nothing selected every name is; with only
// primary or only secondary attributes selected, one of them is enough; with
// both kinds, it needs one of each.
bool nameMatches(const NameRecord& record, const AttributeSet& primary, int primarySelected,
                 const AttributeSet& secondary, int secondarySelected);

// The attribute names of a name joined by ", " (names that would make the
// line reach 254 characters are left out), a line feed and its information;
// at most 255 characters.
std::string nameInfoText(const NameFile& file, const NameRecord& record);
