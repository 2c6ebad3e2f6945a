/*
 * Carries a data sheet's descriptive fields from its record into editable strings and, once the
 * typed level has passed its check, back again with the texts cut to their allowed lengths.
 */
#include "datasheets/data_sheet_info.h"

#include "sheet/character_sheet.h"

#include <cctype>

DataSheetInfo dataSheetInfoOf(const CharacterSheet& record) {
    DataSheetInfo info;
    info.title = record.title;
    info.copyright = record.copyright.value_or("");
    info.level = std::to_string(record.level);
    info.logoFile = record.logoFile;
    info.helpFile = record.helpFile;
    return info;
}

bool parseDataSheetLevel(const std::string& text, int32_t& level) {
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    std::size_t end = text.size();
    while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    // Five digits keep the value at 99999 or below, so the sum cannot overflow. Leading zeros
    // count, so 000012 is refused.
    if (start == end || end - start > 5)
        return false;
    uint32_t value = 0;
    for (std::size_t at = start; at < end; ++at) {
        if (!std::isdigit(static_cast<unsigned char>(text[at])))
            return false;
        value = value * 10 + static_cast<uint32_t>(text[at] - '0');
    }
    if (value >= 65536)
        return false;
    // For example, 40000 is stored as 40000 - 65536 = -25536.
    level = static_cast<int16_t>(static_cast<uint16_t>(value));
    return true;
}

bool applyDataSheetInfo(const DataSheetInfo& info, CharacterSheet& record, std::string& error) {
    int32_t level = 0;
    // The only step that can refuse, so it comes before the first write to the record.
    if (!parseDataSheetLevel(info.level, level)) {
        error = "Level must be less than 65536";
        return false;
    }
    record.level = level;
    if (info.copyright.empty())
        record.copyright = std::nullopt;
    else
        record.copyright = info.copyright.substr(0, kMaxCopyrightLength);
    record.title = info.title.substr(0, kMaxInfoPathLength);
    record.logoFile = info.logoFile.substr(0, kMaxInfoPathLength);
    record.helpFile = info.helpFile.substr(0, kMaxInfoPathLength);
    return true;
}
