/*
 * Builds names files in memory, so that tests can choose the fields and damage single bytes
 * afterwards. namesFileBytes() starts from a zeroed header, appends the parts one after the other
 * and stores their offsets and lengths in the header through put16() and put32() as they become
 * known.
 */
#pragma once
// Names files made byte by byte for tests: header, attribute table, names
// block, notes.

#include "shell/name_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A zero byte ends each of the three parts in the file, so a code of 0 would cut the list of codes
// short.
struct NameEntry {
    std::string name;
    std::vector<unsigned char> codes;
    std::string info;
};

// Low byte first; the vector must already reach at + 1, as nothing grows it here.
inline void put16(std::vector<unsigned char>& bytes, std::size_t at, int value) {
    bytes[at] = static_cast<unsigned char>(value);
    bytes[at + 1] = static_cast<unsigned char>(value >> 8);
}

inline void put32(std::vector<unsigned char>& bytes, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// A names file: header, attribute table, names block, notes.
inline std::vector<unsigned char> namesFileBytes(const std::vector<std::string>& attributes,
                                                 int primaryCount,
                                                 const std::vector<NameEntry>& names,
                                                 const std::string& notes, int version = 5) {
    std::vector<unsigned char> bytes(kNameFileHeaderSize);
    std::memcpy(bytes.data(), "NMKB", 4);
    put16(bytes, 4, version);
    put16(bytes, 6, static_cast<int>(attributes.size()));
    // The table starts right after the header, so its offset must be taken before the first
    // attribute is appended.
    put32(bytes, 8, static_cast<uint32_t>(bytes.size()));
    for (const std::string& attribute : attributes) {
        std::vector<unsigned char> entry(kNameAttributeSize);
        // A longer text is cut to the entry and then has no zero at its end; a shorter one is
        // padded with zeros.
        std::memcpy(entry.data(), attribute.data(), std::min(attribute.size(), entry.size()));
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    std::size_t namesStart = bytes.size();
    for (const NameEntry& entry : names) {
        bytes.insert(bytes.end(), entry.name.begin(), entry.name.end());
        bytes.push_back(0);
        bytes.insert(bytes.end(), entry.codes.begin(), entry.codes.end());
        bytes.push_back(0);
        bytes.insert(bytes.end(), entry.info.begin(), entry.info.end());
        bytes.push_back(0);
    }
    // With a 30-byte header and five 32-byte attributes the names start at 190. Their length has
    // to be taken before the notes are added.
    put32(bytes, 16, static_cast<uint32_t>(namesStart));
    put32(bytes, 12, static_cast<uint32_t>(bytes.size() - namesStart));
    if (!notes.empty()) {
        put32(bytes, 24, static_cast<uint32_t>(bytes.size()));
        put32(bytes, 20, static_cast<uint32_t>(notes.size()));
        bytes.insert(bytes.end(), notes.begin(), notes.end());
    }
    put16(bytes, 28, primaryCount);
    return bytes;
}
