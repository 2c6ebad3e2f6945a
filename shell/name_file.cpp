/*
 * Loads a names file whole, checks its header and takes the attribute table, the names and the
 * notes out of the bytes, each after a bounds check. readNamesFile supplies the bytes and
 * parseNamesFile does the rest; a failure in either goes through fail, which empties the result
 * and shows the message. The names stay in one block beside a list of record starts, and records
 * are views into that block, made on demand. nameMatches and nameInfoText read a record's code
 * bytes as indexes into the attribute sets and the attribute table.
 */
#include "shell/name_file.h"

#include "core/host.h"
#include "core/source_files.h"
#include "core/text_case.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Put together byte by byte, so neither the machine's byte order nor the alignment of the data
// matters. The caller makes sure that four bytes are there.
uint32_t read32(std::span<const unsigned char> bytes, std::size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Values from 0x8000 up come out negative, which is why parseNamesFile tests attributeCount for
// being below zero.
int16_t read16(std::span<const unsigned char> bytes, std::size_t at) {
    return static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Needs kNameFileHeaderSize bytes, since the last field takes bytes 28 and 29. The fields are read
// one by one because the struct in memory may hold padding that the file does not have.
NameFileHeader readHeader(std::span<const unsigned char> bytes) {
    NameFileHeader header;
    std::memcpy(header.magic, bytes.data(), 4);
    header.version = read16(bytes, 4);
    header.attributeCount = read16(bytes, 6);
    header.attributeOffset = read32(bytes, 8);
    header.namesSize = read32(bytes, 12);
    header.namesOffset = read32(bytes, 16);
    header.notesSize = read32(bytes, 20);
    header.notesOffset = read32(bytes, 24);
    header.primaryCount = read16(bytes, 28);
    return header;
}

// The bytes from offset on, or an empty span when fewer than size are there.
bool blockAt(std::span<const unsigned char> bytes, uint64_t offset, uint64_t size,
             std::span<const unsigned char>& block) {
    // The size is compared with what is left behind the offset, so no sum can overflow. Of 100
    // bytes, offset 90 with size 20 is refused, as 20 exceeds 10.
    if (offset > bytes.size() || size > bytes.size() - offset)
        return false;
    block = bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
    return true;
}

// A zero-terminated string from at; a block's end ends it too.
std::string_view takeString(std::string_view block, std::size_t& at) {
    const std::size_t start = at;
    while (at < block.size() && block[at] != 0)
        ++at;
    const std::string_view text = block.substr(start, at - start);
    // Stepping over the zero puts at on the next string. At the block's end it stays put, and
    // further calls give empty texts.
    if (at < block.size())
        ++at;
    return text;
}

// Calls visit with where each record begins; a record without a name ends
// the block.
template <typename Visit>
void visitRecordStarts(std::string_view block, Visit visit) {
    // A record is three strings in a row. With the name "Al", one code byte and the information
    // "x", it takes 3 + 2 + 2 bytes, so the next record begins at 7. A last record that is cut
    // short still counts, with its missing texts empty.
    for (std::size_t at = 0; at < block.size() && block[at] != 0;) {
        visit(at);
        for (int text = 0; text < 3; ++text)
            takeString(block, at);
    }
}

std::string_view textOf(std::span<const unsigned char> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Returns the 0 that the readers report, so they can return its result directly.
int fail(NameFile& file, const std::string& message) {
    file = NameFile{};
    showMessage("%s", message.c_str());
    return 0;
}

std::string notNamesFile(const std::string& path) {
    return "The file " + path + " is not a properly formatted names file";
}

} // namespace

int parseNamesFile(std::span<const unsigned char> bytes, const std::string& path, NameFile& file) {
    file = NameFile{};
    if (bytes.size() < kNameFileHeaderSize)
        return fail(file, "Error reading name file header for " + path);
    NameFileHeader header = readHeader(bytes);
    if (std::memcmp(header.magic, "NMKB", 4) != 0)
        return fail(file, notNamesFile(path));
    if (header.version != kNameFileVersion)
        return fail(file, "The file " + path +
                              " is not compatible with this version of the application.");
    if (header.attributeCount < 0)
        return fail(file, notNamesFile(path));

    std::span<const unsigned char> attributes;
    // The count is known not to be negative here; a negative one would become a huge size in this
    // conversion.
    if (!blockAt(bytes, header.attributeOffset,
                 static_cast<uint64_t>(header.attributeCount) * kNameAttributeSize, attributes))
        return fail(file, "Error reading attribute list");
    // Entry 0 is stored too, so that a code is directly the index of its name.
    for (int code = 0; code < header.attributeCount; ++code) {
        auto entry = attributes.subspan(static_cast<std::size_t>(code) * kNameAttributeSize,
                                        kNameAttributeSize);
        std::size_t at = 0;
        // The name ends at its first zero or at the entry's end, so one that fills all 32 bytes
        // needs no zero.
        file.attributes.emplace_back(takeString(textOf(entry), at));
    }

    std::span<const unsigned char> names;
    if (!blockAt(bytes, header.namesOffset, header.namesSize, names))
        return fail(file, "Error reading name list");
    // The list copies the block, so the caller's bytes need not outlive this call.
    file.names.assign(names);

    // Notes are optional: a zero offset or size is no error and leaves hasNotes false.
    if (header.notesOffset >= 1 && header.notesSize >= 1) {
        std::span<const unsigned char> notes;
        if (!blockAt(bytes, header.notesOffset, header.notesSize, notes))
            return fail(file, "Error reading notes");
        std::size_t at = 0;
        file.notes = takeString(textOf(notes), at);
        file.hasNotes = true;
    }
    file.header = header;
    return 1;
}

// Replaces the block, so records and name pointers taken from the list earlier must not be used
// afterwards. The starts fit 32 bits because the header gives the size of the block in 32 bits.
void NameList::assign(std::span<const unsigned char> block) {
    block_.assign(textOf(block));
    starts_.clear();
    // Counted first, so that the starts take what they need and no more.
    std::size_t records = 0;
    visitRecordStarts(block_, [&records](std::size_t) { ++records; });
    starts_.reserve(records);
    visitRecordStarts(
        block_, [this](std::size_t at) { starts_.push_back(static_cast<std::uint32_t>(at)); });
}

NameRecord NameList::recordAt(std::size_t start) const {
    NameRecord record;
    // Each call moves start on to the next string, so the three must be read in this order.
    record.name = takeString(block_, start);
    record.codes = takeString(block_, start);
    record.info = takeString(block_, start);
    return record;
}

std::string namesFilePath(const std::string& nameOrPath) {
    if (nameOrPath.find_first_of("\\/") != std::string::npos)
        return nameOrPath;
    return shellDirectories().source + "\\" + nameOrPath;
}

int readNamesFile(const std::string& nameOrPath, NameFile& file) {
    file = NameFile{};
    std::string path = namesFilePath(nameOrPath);
    std::unique_ptr<FILE, int (*)(FILE*)> stream(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!stream)
        return fail(file, "Can't open names file '" + path + "'");
    std::vector<unsigned char> bytes;
    unsigned char buffer[16384];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, stream.get())) {
        // Tested before the bytes are added, so the buffer never holds more than the limit.
        if (bytes.size() + got > kMaxNameFileSize)
            return fail(file, notNamesFile(path));
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return parseNamesFile(bytes, path, file);
}

std::string namesFileTitle(const std::string& path) {
    std::size_t slash = path.find_last_of("\\/");
    std::string title = slash == std::string::npos ? path : path.substr(slash + 1);
    // Searched after the directory is cut off, so a dot in a folder's name does no harm.
    // "C:\Lists\Old.North.nam" gives "old.north".
    std::size_t dot = title.find_last_of('.');
    if (dot != std::string::npos)
        title.erase(dot);
    lowerLocaleText(title);
    return title;
}

bool nameMatches(const NameRecord& record, const AttributeSet& primary, int primarySelected,
                 const AttributeSet& secondary, int secondarySelected) {
    if (primarySelected == 0 && secondarySelected == 0)
        return true;
    bool hasPrimary = false;
    bool hasSecondary = false;
    // Codes are taken as unsigned, since a code above 127 could otherwise become a negative index.
    // A code beyond the end of a set counts as not selected.
    for (unsigned char code : record.codes) {
        hasPrimary = hasPrimary || (code < primary.size() && primary[code]);
        hasSecondary = hasSecondary || (code < secondary.size() && secondary[code]);
    }
    if (primarySelected && secondarySelected)
        return hasPrimary && hasSecondary;
    return primarySelected ? hasPrimary : hasSecondary;
}

std::string nameInfoText(const NameFile& file, const NameRecord& record) {
    std::string text;
    bool first = true;
    for (unsigned char code : record.codes) {
        // A code without an entry in the attribute table is passed over, as is code 0.
        if (code == 0 || code >= file.attributes.size())
            continue;
        if (!first)
            text += ", ";
        first = false;
        const std::string& name = file.attributes[code];
        // The length already includes the separator: after 240 characters a name of 13 still fits,
        // one of 14 does not.
        if (text.size() + name.size() < 254)
            text += name;
    }
    text += "\n";
    text += record.info;
    if (text.size() > 255)
        text.resize(255);
    return text;
}
