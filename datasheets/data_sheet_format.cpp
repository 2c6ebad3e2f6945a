/*
 * Reads the sections that belong to data sheets: page format, item categories, option definitions
 * and string definitions. The readers loop over keywords taken from the context, hand the operands
 * to a helper and go on until "end", and they show a message themselves when something fails.
 * Options, items and strings go straight into the caller's tree or game system, so what was read
 * before a failure stays there. A group or category whose name is already known is filled further
 * instead of being made twice. Running out of memory while building these lists becomes a message
 * and a false result.
 */
#include "datasheets/data_sheet_format.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "core/text_compare.h"
#include "keywords/keyword_table.h"
#include "sheet/category_index.h"
#include "sheet/game_systems.h"
#include "sheetformat/item_keywords.h"
#include "sheetformat/sheet_format.h"
#include "sheetformat/sheet_format_io.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

constexpr int kMaxNameField = 260; // names of categories as stored in files
constexpr int kFaceNameSize = 32;
// A name of this many characters or more is cut to one less, so 31 characters are kept.
constexpr int kStringNameSize = 32;
constexpr int kStringValueSize = 256;

// A failed operand; a read error (-8) has been reported by the token layer.
void reportReadError(const std::string& fileName, int status) {
    if (status != kTokenReadFailed)
        showMessage("Read error on data sheet %s", fileName.c_str());
}

// Leaves the outcome in status for the caller's message and returns the 1 or 0 that
// readPageFormatKeyword passes on.
int readShort(KeywordFileContext& context, int16_t& field, int& status) {
    status = readInt16(context, field);
    return status == kTokenOk;
}

// The file holds a 16-bit number of which the low 8 bits are kept: 258 is stored as 2 and -1 as
// 255. The field keeps its value when the read fails.
int readByteField(KeywordFileContext& context, uint8_t& field, int& status) {
    int16_t value = 0;
    if (!readShort(context, value, status))
        return 0;
    field = static_cast<uint8_t>(value);
    return 1;
}

// The operands are a count and then a position and a kind for each tab, so 2 720 0 1440 1 gives
// the tabs (720, 0) and (1440, 1).
int readTabStops(KeywordFileContext& context, DataSheetPageFormat& format, int& status) {
    int16_t count = 0;
    if (!readShort(context, count, status))
        return 0;
    if (count < 0) {
        // readShort left kTokenOk here, so a failing status has to be set by hand; this one makes
        // reportReadError show its message.
        status = kTokenEndOfFile;
        return 0;
    }
    // The old tabs go only once the count is accepted. A failure inside the loop leaves the tabs
    // read up to then.
    format.tabs.clear();
    for (int i = 0; i < count; ++i) {
        int16_t position = 0;
        int16_t kind = 0;
        if (!readShort(context, position, status) || !readShort(context, kind, status))
            return 0;
        format.tabs.emplace_back(position, kind);
    }
    return 1;
}

// 1 read, 0 failed, -1 no page-format keyword.
int readPageFormatKeyword(KeywordFileContext& context, DataSheetPageFormat& format, int keyword,
                          int& status) {
    switch (keyword) {
    case kKeywordLm:
        return readShort(context, format.left, status);
    case kKeywordRm:
        return readShort(context, format.right, status);
    case kKeywordTm:
        return readShort(context, format.top, status);
    case kKeywordBm:
        return readShort(context, format.bottom, status);
    case kKeywordTabwidth:
        return readShort(context, format.tabWidth, status);
    case kKeywordColumns:
        return readShort(context, format.columns, status);
    case kKeywordColumnSpacing:
        return readShort(context, format.columnSpacing, status);
    case kKeywordCharstyle:
        return readShort(context, format.charStyle, status);
    case kKeywordFacename: {
        char face[kFaceNameSize] = {};
        status = readStringToken(context, face, kFaceNameSize);
        // Taken over before the status is looked at, so a failed read replaces the old face name
        // too.
        format.faceName = face;
        return status == kTokenOk;
    }
    case kKeywordPointsize:
        return readShort(context, format.pointSize, status);
    case kKeywordPitch:
        return readByteField(context, format.pitch, status);
    case kKeywordCharset:
        return readByteField(context, format.charSet, status);
    case kKeywordTextcolor: {
        int32_t color = 0;
        status = readInt32(context, color);
        // The number is read as signed and the cast keeps its 32 bits, so -1 becomes 0xFFFFFFFF.
        format.textColor = static_cast<uint32_t>(color);
        return status == kTokenOk;
    }
    case kKeywordFirstindent:
        return readShort(context, format.firstIndent, status);
    case kKeywordLineheight:
        return readShort(context, format.lineHeight, status);
    case kKeywordJust:
        return readShort(context, format.justification, status);
    case kKeywordDeftab:
        return readShort(context, format.defaultTab, status);
    case kKeywordTabs:
        return readTabStops(context, format, status);
    default:
        return -1;
    }
}

// Groups and options keep their names in different fields. Sorting and group lookup both go
// through here, so the two kinds share one alphabetical order.
const std::string& entryName(const OptionTreeNode& entry) {
    return textOrEmpty(entry.isFolder() ? entry.folderName : entry.option.name);
}

// Looks at one level only and passes over an option of the same name, so a group and an option may
// be called the same.
OptionTreeNode* findGroup(OptionTreeNode* first, const std::string& name) {
    for (OptionTreeNode* entry = first; entry; entry = entry->next.get())
        if (entry->isFolder() && equalTextNoCase(entryName(*entry), name))
            return entry;
    return nullptr;
}

// Reads an option tree by recursion: readEntries handles one level and calls readGroup for a
// nested one, which calls readEntries again for the children. Nodes join the tree as soon as they
// are complete, or for a group as soon as it is named, so a failure deep inside leaves the earlier
// entries in place. The context is held by reference and must outlive the reader.
class OptionDefinitionReader {
  public:
    OptionDefinitionReader(KeywordFileContext& context, int32_t serial)
        : context_(context), serial_(serial) {}

    // Entries up to "end" or the end of the file.
    bool readEntries(std::unique_ptr<OptionTreeNode>& list, int depth);

  private:
    bool readGroup(std::unique_ptr<OptionTreeNode>& list, int depth);
    void reportBadType(const std::string& word) const {
        showMessage("Bad option type: %s (line %d)", word.c_str(), currentLineNumber(context_));
    }

    KeywordFileContext& context_;
    // Handed to readOption for every option; the groups made here carry no serial.
    int32_t serial_;
};

bool OptionDefinitionReader::readEntries(std::unique_ptr<OptionTreeNode>& list, int depth) {
    for (;;) {
        std::string word;
        const int keyword = nextSheetKeyword(context_, word);
        // The end of the file closes a level just as "end" does, so a section that stops between
        // two entries still counts as read.
        if (keyword == kKeywordEnd || keyword == kTokenEndOfFile)
            return true;
        if (keyword == kTokenReadFailed)
            return false;
        if (keyword == kKeywordList || keyword == kKeywordUlist) {
            // The outermost level is 0, so 255 groups can nest and one more is refused. This also
            // bounds the recursion.
            if (depth >= kMaxOptionDepth) {
                reportBadType(word);
                return false;
            }
            if (!readGroup(list, depth))
                return false;
        } else if (keyword == kKeywordBegin || isOptionKind(keyword)) {
            auto entry = std::make_unique<OptionTreeNode>();
            // The option is read into a node that is not yet in the list; on failure the node is
            // dropped and the list stays as it was.
            if (!readOption(context_, keyword, entry->option, serial_))
                return false;
            insertOptionSorted(list, std::move(entry));
        } else {
            reportBadType(word);
            return false;
        }
    }
}

bool OptionDefinitionReader::readGroup(std::unique_ptr<OptionTreeNode>& list, int depth) {
    std::string name;
    if (!readAllocatedString(context_, name)) {
        reportReadError(context_.fileName, kTokenEndOfFile);
        return false;
    }
    // The lookup ignores case among the siblings: a group "Arms" followed by a group "arms" fills
    // one node, which keeps the spelling it was made with.
    OptionTreeNode* group = findGroup(list.get(), name);
    if (!group) {
        auto entry = std::make_unique<OptionTreeNode>();
        entry->nodeFlags = OptionTreeNode::kFolder;
        entry->folderName = std::move(name);
        group = insertOptionSorted(list, std::move(entry));
    }
    // The group is already in the list, which owns it, and later insertions move only pointers, so
    // the reference to firstChild holds during the recursion.
    return readEntries(group->firstChild, depth + 1);
}

DataSheetCategory& useCategory(GameSystemRecord& gameSystem, std::string name) {
    // Cut before the lookup, because a category is stored under its cut name. Looking for the full
    // name could miss the category made earlier and add a second one.
    if (name.size() > kMaxCategoryName)
        name.resize(kMaxCategoryName);
    if (DataSheetCategory* category = findGameSystemCategory(gameSystem, name, true))
        return *category;
    DataSheetCategory& category = gameSystem.categories.emplace_back();
    category.name = std::move(name);
    return category;
}

// The widths are read only to get past them. A count of zero or less leaves nothing to skip and
// succeeds.
bool skipColumnWidths(KeywordFileContext& context, int& status) {
    int16_t count = 0;
    if (!readShort(context, count, status))
        return false;
    for (int i = 0; i < count; ++i) {
        int16_t width = 0;
        if (!readShort(context, width, status))
            return false;
    }
    return true;
}

// A category that the last load left in order ends at its last noted
// record, and its folders are known: reading goes on after it without a walk
// over what is loaded already.
void startAfterNotedChain(const DataSheetCategory& category, ItemReadPlace& place) {
    // Without a noted chain the place keeps its defaults.
    if (!category.sorted)
        return;
    const auto found = category.sorted->chains.find(nullptr);
    if (found == category.sorted->chains.end() || found->second.records.empty())
        return;
    const std::vector<ItemRecord*>& records = found->second.records;
    // The next pointer of the last record is where the following item is linked, and counting goes
    // on from the records already there: after 40 of them it starts at 40.
    place.tail = &records.back()->next;
    place.count = static_cast<int32_t>(records.size());
    // The first folder of a name in the chain is the one merged into.
    std::vector<ItemRecord*> folders = category.sorted->topFolders;
    // A copy is sorted because the category is const. Going by rising index matters since emplace
    // keeps an entry that is already there, so the first of two folders with one name wins.
    std::sort(folders.begin(), folders.end(),
              [](const ItemRecord* a, const ItemRecord* b) { return a->index < b->index; });
    for (ItemRecord* folder : folders)
        if (folder->name)
            place.sublistsByName.emplace(*folder->name, folder);
}

// The items of a category section up to its "end"; each item read (a
// sublist merged into included) is noted for the index.
int readCategoryItems(CharacterSheet& sheet, KeywordFileContext& context,
                      DataSheetCategory& category, int32_t serial,
                      std::vector<ItemRecord*>& itemsRead) {
    // One set of shared texts serves the whole section. The place only points to it, so both have
    // to live until the last item is read.
    SharedItemTexts texts;
    ItemReadPlace place;
    place.merge = true;
    place.serial = serial;
    place.texts = &texts;
    startAfterNotedChain(category, place);
    std::string word;
    int keyword = nextSheetKeyword(context, word);
    for (;;) {
        if (keyword == kKeywordEnd || keyword == kTokenEndOfFile)
            return 1;
        if (keyword == kTokenReadFailed)
            return 0;
        int status = kTokenOk;
        // These two are settings of the category and may stand between items. Their readers stop
        // after the operands, so the following keyword is fetched here.
        if (keyword == kKeywordSort || keyword == kKeywordColwidth) {
            const bool read = keyword == kKeywordSort
                                  ? readShort(context, category.sortMode, status)
                                  : skipColumnWidths(context, status);
            if (!read) {
                reportReadError(sheet.path, status);
                return 0;
            }
            keyword = nextSheetKeyword(context, word);
            continue;
        }
        // readItem gets the keyword already read and must leave the one after the item in keyword
        // and word, because the loop goes round without fetching another.
        ItemRecord* item = readItem(sheet, context, keyword, word, place, category.firstItem);
        if (!item)
            return 0;
        itemsRead.push_back(item);
    }
}

int readCategoryBody(CharacterSheet& sheet, KeywordFileContext& context,
                     GameSystemRecord& gameSystem, int32_t serial, bool registryLoad,
                     DataSheetCategory** filled) {
    std::string name;
    if (!readFixedString(context, name, kMaxNameField)) {
        reportReadError(sheet.path, kTokenEndOfFile);
        return 0;
    }
    DataSheetCategory& category = useCategory(gameSystem, std::move(name));
    // Set before the items are read, so the caller can reach the category even when one of its
    // items fails.
    if (filled)
        *filled = &category;
    std::vector<ItemRecord*> itemsRead;
    const int result = readCategoryItems(sheet, context, category, serial, itemsRead);
    // Indexed together, even after a failure: what was read stays in the
    // category until the failed read removes it.
    if (registryLoad)
        categoryIndexAddAll(categoryIndexOf(category), itemsRead);
    return result;
}

} // namespace

bool readPageFormat(KeywordFileContext& context, DataSheetPageFormat& format) {
    for (;;) {
        std::string word;
        // Only "end" closes this section; the end of the file is an error here, unlike in the
        // option and string sections.
        const int keyword = nextSheetKeyword(context, word);
        if (keyword == kKeywordEnd)
            return true;
        if (keyword < 0 && keyword != kTokenNotKeyword) {
            reportReadError(context.fileName, keyword);
            return false;
        }
        int status = kTokenOk;
        const int result =
            keyword > 0 ? readPageFormatKeyword(context, format, keyword, status) : -1;
        // An unknown word gives a message and the loop goes on. Its operands are not skipped but
        // looked up as keywords in their turn.
        if (result < 0) {
            showMessage("Unexpected token in pageInfo: %s", word.c_str());
        } else if (result == 0) {
            reportReadError(context.fileName, status);
            return false;
        }
    }
}

OptionTreeNode* insertOptionSorted(std::unique_ptr<OptionTreeNode>& list,
                                   std::unique_ptr<OptionTreeNode> entry) {
    const std::string& name = entryName(*entry);
    // Points at the link to change, be it the head or some next, so inserting at the front is no
    // special case. Equal names are passed, which puts a newcomer behind them: "Axe" inserted into
    // axe, bow comes second.
    std::unique_ptr<OptionTreeNode>* position = &list;
    while (*position && compareTextNoCase(entryName(**position), name) <= 0)
        position = &(*position)->next;
    // The rest of the list has to move into the new entry first; overwriting the link while it
    // still owned the rest would delete those nodes.
    entry->next = std::move(*position);
    *position = std::move(entry);
    return position->get();
}

bool readDataSheetCategory(CharacterSheet& sheet, KeywordFileContext& context,
                           GameSystemRecord& gameSystem, int32_t serial, bool registryLoad,
                           DataSheetCategory** filled) {
    try {
        return readCategoryBody(sheet, context, gameSystem, serial, registryLoad, filled);
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return false;
    }
}

bool readOptionDefinitions(KeywordFileContext& context, GameSystemRecord& gameSystem,
                           int32_t serial) {
    return readOptionTree(context, gameSystem.optionDefinitions, serial);
}

bool readOptionTree(KeywordFileContext& context, std::unique_ptr<OptionTreeNode>& tree,
                    int32_t serial) {
    // Depth 0 is the caller's own list. Entries inserted before memory ran out stay in the tree.
    try {
        return OptionDefinitionReader(context, serial).readEntries(tree, 0);
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return false;
    }
}

bool readStringDefinitions(CharacterSheet& sheet, KeywordFileContext& context,
                           GameSystemRecord& gameSystem, const std::string& dataSheetName) {
    try {
        for (;;) {
            std::string name;
            // A string name is normally no keyword, but one that happens to be is accepted too,
            // since only the word is used. The exception is "end", which closes the section.
            const int keyword = nextSheetKeyword(context, name);
            if (keyword == kKeywordEnd || keyword == kTokenEndOfFile)
                return true;
            std::string value;
            if ((keyword < 0 && keyword != kTokenNotKeyword) ||
                !readFixedString(context, value, kStringValueSize)) {
                showMessage("Error reading string def in file %s", dataSheetName.c_str());
                return false;
            }
            // Cut before the comparison, so a name of 40 characters is found again under the 31
            // that were stored.
            if (name.size() >= kStringNameSize)
                name.resize(kStringNameSize - 1);
            bool known = false;
            // Names are compared with case. Repeating a name with the same value adds nothing and
            // keeps the serial of the definition already there; a different value fails the whole
            // section.
            for (const StringDefinition& definition : gameSystem.stringDefinitions) {
                if (definition.name != name)
                    continue;
                if (definition.value != value) {
                    showMessage("String def %s inconsistent in file %s", name.c_str(),
                                dataSheetName.c_str());
                    return false;
                }
                known = true;
            }
            if (!known)
                gameSystem.stringDefinitions.push_back({name, value, sheet.loadSerial});
        }
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return false;
    }
}
