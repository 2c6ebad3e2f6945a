#pragma once
// The information of a data sheet as its Info dialog edits it: title,
// copyright notice, level, logo file and help file.

#include <cstdint>
#include <string>

struct CharacterSheet;

struct DataSheetInfo {
    std::string title;
    std::string copyright;
    std::string level; // as typed
    std::string logoFile;
    std::string helpFile;
};

constexpr std::size_t kMaxCopyrightLength = 2048;
constexpr std::size_t kMaxInfoPathLength = 259;

DataSheetInfo dataSheetInfoOf(const CharacterSheet& record);

// The level as the file keeps it: an unsigned number below 65536, stored in
// 16 bits (so 32768 to 65535 read back negative). false when the text is not
// such a number.
bool parseDataSheetLevel(const std::string& text, int32_t& level);

// Takes the information over into the record; false (the record unchanged)
// with the message when the level is refused.
bool applyDataSheetInfo(const DataSheetInfo& info, CharacterSheet& record, std::string& error);
