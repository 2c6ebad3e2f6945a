#pragma once
// The data-sheet file format (".cds"): the readers of the sections that
// only data sheets have, and the writer of a whole data sheet. The reading
// procedure of a whole data sheet sits on top of the section readers.
//
// Section readers are called after their head keyword was read and return
// false after reporting the failure. Section writers return the token
// layer's status, which the writer of the whole file reports.

#include "keywords/keyword_file.h"
#include "sheet/option_record.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct CharacterSheet;
struct DataSheetCategory;
struct GameSystemRecord;
struct ItemRecord;

constexpr const char* kDataSheetHeader = "Data Sheet file v. 1";
constexpr const char* kMacroDataSheetHeader = "Macro Data Sheet file v. 1";
// Option groups nest at most this deep.
constexpr int kMaxOptionDepth = 255;

// The page format of a data sheet listing ("pageinfo"): margins, tab width, columns, spacing and a
// text style.
struct DataSheetPageFormat {
    int16_t left = 0, right = 0, top = 0, bottom = 0, tabWidth = 0, columns = 0, columnSpacing = 0;
    int16_t charStyle = 0;
    std::string faceName;
    int16_t pointSize = 0;
    uint8_t pitch = 0, charSet = 0;
    uint32_t textColor = 0;
    int16_t firstIndent = 0, lineHeight = 0, justification = 0, defaultTab = 0;
    std::vector<std::pair<int16_t, int16_t>> tabs;
    bool operator==(const DataSheetPageFormat&) const = default;
};

// A keyword that is no page-format keyword shows "Unexpected token in
// pageInfo: %s" and reading goes on.
bool readPageFormat(KeywordFileContext& context, DataSheetPageFormat& format);
// After "cat": fills the game system's category of that name (made when
// missing); with registryLoad every item read goes into the category's index.
// With filled, that category, once its name was read.
bool readDataSheetCategory(CharacterSheet& sheet, KeywordFileContext& context,
                           GameSystemRecord& gameSystem, int32_t serial, bool registryLoad,
                           DataSheetCategory** filled = nullptr);
// After "options": into the game system's option definitions.
bool readOptionDefinitions(KeywordFileContext& context, GameSystemRecord& gameSystem,
                           int32_t serial);
// The same into any option tree.
bool readOptionTree(KeywordFileContext& context, std::unique_ptr<OptionTreeNode>& tree,
                    int32_t serial);
// After "strings": into the game system's string definitions, each new one
// tagged with context.loadSerial.
bool readStringDefinitions(CharacterSheet& sheet, KeywordFileContext& context,
                           GameSystemRecord& gameSystem, const std::string& dataSheetName);
// Puts the entry after the last one whose name (a group's or an option's) is
// not greater without case; returns it.
OptionTreeNode* insertOptionSorted(std::unique_ptr<OptionTreeNode>& list,
                                   std::unique_ptr<OptionTreeNode> entry);

int writePageFormat(KeywordFileContext& context, const DataSheetPageFormat& format);
// "options", the entries (groups always as "list") and "end".
int writeOptionDefinitions(KeywordFileContext& context, const OptionTreeNode* first);
