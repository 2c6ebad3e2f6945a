/*
 * Reads and writes items, sublists and their options as keywords. readItem sets up an ItemReader,
 * which takes the name, finds or makes the record and handles one attribute keyword at a time
 * until one does not belong to the item. Sublists recurse through readChildren and readItem on the
 * caller's keyword and word, so each level goes on from the token that ended the one below.
 * writeItem recurses over the children in the same way. Both directions take the flags from
 * kItemFlagRows, but each text field has to be listed once for reading and once for writing.
 */
#include "sheetformat/item_keywords.h"

#include "core/damaged_file.h"
#include "core/host.h"
#include "core/string_ids.h"
#include "core/text_compare.h"
#include "keywords/keyword_table.h"
#include "sheet/item_flag_table.h"
#include "sheetformat/sheet_format.h"
#include "sheetformat/sheet_format_io.h"

#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <span>

namespace {

// A value of a three-string option must stay below this length.
constexpr std::size_t kMaxOptionValue = 512;

// The row of each flag keyword in kItemFlagRows, or -1.
constexpr auto kFlagRowOfKeyword = [] {
    std::array<int8_t, kMaxKeywordId + 1> rows{};
    rows.fill(-1);
    // Rows with keyword 0 get no entry. If two rows had the same keyword, the later one would be
    // found.
    for (std::size_t row = 0; row < std::size(kItemFlagRows); ++row)
        if (kItemFlagRows[row].keyword != 0)
            rows[kItemFlagRows[row].keyword] = static_cast<int8_t>(row);
    return rows;
}();
// Row numbers are stored as int8_t with negative values meaning none, so in a longer table the
// last flags would not be found.
static_assert(std::size(kItemFlagRows) <= INT8_MAX);

// Token codes can be negative and an id above kMaxKeywordId would index past the array, so the
// range is tested before the lookup.
const ItemFlagRow* findFlagRow(int keyword) {
    if (keyword <= 0 || keyword > kMaxKeywordId || kFlagRowOfKeyword[keyword] < 0)
        return nullptr;
    return &kItemFlagRows[kFlagRowOfKeyword[keyword]];
}

// Gives the field that a keyword fills with one string, in either ItemRecord or ItemExtras;
// readAttribute applies it with editOf. A repeated keyword overwrites such a field, which is why
// cat and adj, whose repeats are joined, are handled in the switch there instead.
std::optional<ItemTextField> textField(int keyword) {
    switch (keyword) {
    case kKeywordClass:
        return &ItemExtras::className;
    case kKeywordOriginal:
        return &ItemExtras::sourceName;
    case kKeywordOrigcat:
        return &ItemExtras::sourceCategory;
    case kKeywordNotes:
        return &ItemRecord::notes;
    case kKeywordFormula:
        return &ItemRecord::costFormula;
    case kKeywordScript:
        return &ItemExtras::script;
    case kKeywordDefault:
        return &ItemExtras::defaultText;
    case kKeywordDefFormula:
        return &ItemExtras::defaultCostFormula;
    case kKeywordTotalcostformula:
        return &ItemExtras::totalCostFormula;
    case kKeywordCheckexp:
        return &ItemExtras::checkExp;
    case kKeywordCheckmsg:
        return &ItemExtras::checkMsg;
    case kKeywordFormat:
        return &ItemExtras::format;
    case kKeywordSformat:
        return &ItemExtras::shortFormat;
    case kKeywordAlias:
        return &ItemExtras::alias;
    case kKeywordLookuparray:
        return &ItemExtras::lookupArray;
    case kKeywordVarname:
        return &ItemRecord::varName;
    case kKeywordPrereq:
        return &ItemRecord::requirement;
    case kKeywordAutoitems:
        return &ItemExtras::autoItems;
    case kKeywordLevel:
        return &ItemRecord::levelText;
    default:
        return std::nullopt;
    }
}

// Keywords do not map as they do for items: checkexp fills check, and cat is a plain text that a
// repeat replaces. Null sends readOptionAfter on to the flags.
ItemText OptionRecord::*optionTextField(int keyword) {
    switch (keyword) {
    case kKeywordCat:
        return &OptionRecord::category;
    case kKeywordCheckexp:
        return &OptionRecord::check;
    case kKeywordExp:
        return &OptionRecord::expression;
    case kKeywordOriginal:
        return &OptionRecord::sourceName;
    case kKeywordItemref:
        return &OptionRecord::itemRef;
    case kKeywordItemrefcat:
        return &OptionRecord::itemRefCategory;
    case kKeywordDispexp:
        return &OptionRecord::displayExp;
    case kKeywordAlias:
        return &OptionRecord::alias;
    case kKeywordQual:
        return &OptionRecord::qualifier;
    case kKeywordSelitem:
        return &OptionRecord::selItem;
    default:
        return nullptr;
    }
}

// No option flag may have the value 0, since readOptionAfter takes a zero result for a keyword
// that is no flag.
uint32_t optionFlagBit(int keyword) {
    switch (keyword) {
    case kKeywordNoprint:
        return kOptionNoPrint;
    case kKeywordNoedit:
        return kOptionNoEdit;
    case kKeywordKeepold:
        return kOptionKeepOld;
    case kKeywordUsemsg:
        return kOptionUseMsg;
    case kKeywordNoinherit:
        return kOptionNoInherit;
    default:
        return 0;
    }
}

ItemText sharedText(SharedItemTexts* texts, std::string&& text) {
    return texts ? texts->share(std::move(text)) : ItemText(std::move(text));
}

// The field is assigned only after the whole string was read, so a failed read leaves its old
// value.
bool readText(KeywordFileContext& context, ItemText& field, SharedItemTexts* texts = nullptr) {
    std::string text;
    if (!readAllocatedString(context, text))
        return false;
    field = sharedText(texts, std::move(text));
    return true;
}

// Appends a text to a ';'-separated field.
void joinText(ItemText& field, std::string&& text, SharedItemTexts* texts) {
    // A field holding a, joined with b, becomes a;b. The joined text is a new one and does not go
    // through the shared table, even if its first part did.
    if (field)
        field = *field + ";" + text;
    else
        field = sharedText(texts, std::move(text));
}

// Declared ahead because ItemReader reads options with it. It returns 1 for a complete option and
// 0 for a failed one.
int readOptionAfter(KeywordFileContext& context, int keyword, std::string word,
                    OptionRecord& option, int32_t serial, SharedItemTexts* texts);

// Reads a single item; each child gets a reader of its own through readItem. keyword_ and word_
// refer to the caller's variables, so the token that ended this item is the one the caller looks
// at next.
class ItemReader {
  public:
    ItemReader(CharacterSheet& sheet, KeywordFileContext& context, int& keyword, std::string& word,
               SharedItemTexts* texts)
        : sheet_(sheet), context_(context), keyword_(keyword), word_(word), texts_(texts) {}

    ItemRecord* read(const ItemReadPlace& place, std::unique_ptr<ItemRecord>& chain);

  private:
    bool readAttributes(ItemRecord& item, const ItemReadPlace& place);
    bool readAttribute(ItemRecord& item, const ItemReadPlace& place, bool& ended);
    bool readFlag(ItemRecord& item, const ItemFlagRow& row);
    bool readChildren(ItemRecord& sublist, const ItemReadPlace& place);
    bool readOptionsBlock(ItemRecord& item, int32_t serial);
    bool readIgnoredCounts();
    bool readString(std::string& text);
    bool readTextField(ItemText& field, bool shared);
    void reportFailure() const;

    CharacterSheet& sheet_;
    KeywordFileContext& context_;
    int& keyword_;
    std::string& word_;
    SharedItemTexts* const texts_; // not owned; may be null
    // What was asked for before this item: a failure reported inside it (by
    // the token layer, an option, a child) is not reported again.
    const MessageMark messagesBefore_;
};

void ItemReader::reportFailure() const {
    if (messagesBefore_.nothingSince())
        showDamage("Error reading list: %s (line %d)", word_.c_str(), currentLineNumber(context_));
}

bool ItemReader::readString(std::string& text) {
    return readStringValue(context_, text) == kTokenOk;
}

bool ItemReader::readTextField(ItemText& field, bool shared) {
    std::string text;
    if (!readString(text))
        return false;
    field = shared ? sharedText(texts_, std::move(text)) : ItemText(std::move(text));
    return true;
}

// Consumes a count and that many numbers and keeps none of them: for 3 10 20 30 it reads all four.
// Left unread, the numbers would be taken for the next keywords.
bool ItemReader::readIgnoredCounts() {
    int16_t count = 0;
    if (readInt16(context_, count) != kTokenOk || count < 0)
        return false;
    for (int i = 0; i < count; ++i) {
        int16_t width = 0;
        if (readInt16(context_, width) != kTokenOk)
            return false;
    }
    return true;
}

// The forms that only need to be present read nothing after the keyword, while the number forms
// read one int16. False makes the whole item fail.
bool ItemReader::readFlag(ItemRecord& item, const ItemFlagRow& row) {
    int16_t value = 0;
    switch (row.form) {
    case ItemFlagForm::present:
        setItemFlagBits(item, row.bits, 1);
        return true;
    case ItemFlagForm::presentOnSublist:
        // On a plain item the keyword is accepted and dropped rather than treated as an error.
        if (item.isSublist())
            setItemFlagBits(item, row.bits, 1);
        return true;
    case ItemFlagForm::number:
    case ItemFlagForm::signedNumber:
        if (readInt16(context_, value) != kTokenOk)
            return false;
        setItemFlagBits(item, row.bits, value);
        return true;
    case ItemFlagForm::zeroWhenSet:
        if (readInt16(context_, value) != kTokenOk)
            return false;
        // The file states the opposite of the bit: 0 sets it and any other number clears it.
        // writeFlags matches this by writing 0 for a set bit and nothing for a clear one.
        setItemFlagBits(item, row.bits, value == 0 ? 1 : 0);
        return true;
    // These bits are not kept in files, as writeFlags skips them too, so a keyword leading to such
    // a row fails the item.
    case ItemFlagForm::runTime:
        break;
    }
    return false;
}

// Tries the keyword in keyword_ as a text field, then as a table flag, then in the switch. For a
// keyword none of them knows, ended is set and nothing more is read, so the caller can still act
// on it. False means that a value could not be read or does not fit the item.
bool ItemReader::readAttribute(ItemRecord& item, const ItemReadPlace& place, bool& ended) {
    if (const std::optional<ItemTextField> field = textField(keyword_))
        // A variable name names one item: looking it up would only fill the
        // table.
        return readTextField(field->editOf(item), keyword_ != kKeywordVarname);
    if (const ItemFlagRow* flag = findFlagRow(keyword_))
        return readFlag(item, *flag);
    switch (keyword_) {
    case kKeywordCat: {
        std::string text;
        if (!readString(text))
            return false;
        joinText(item.category, std::move(text), texts_);
        return true;
    }
    case kKeywordAdj: {
        std::string text;
        if (!readString(text))
            return false;
        joinText(item.editExtras().adjustments, std::move(text), texts_);
        // An adj with an empty string leaves the field unset instead of holding an empty text.
        if (item.extras().adjustments->empty())
            item.editExtras().adjustments.reset();
        return true;
    }
    case kKeywordCost:
        if (readReal(context_, item.cost) != kTokenOk)
            return false;
        // While the total is 0 the cost stands in for it, so cost 5 makes both 5. A totalcost of 8
        // wins in either order: read later it overwrites the 5, read earlier it is not 0 and
        // stays.
        if (item.totalCost == 0.0)
            item.totalCost = item.cost;
        return true;
    case kKeywordTotalcost:
        return readReal(context_, item.totalCost) == kTokenOk;
    case kKeywordDsid: {
        std::string text;
        if (!readString(text))
            return false;
        setDataSheetId(item, text);
        return true;
    }
    case kKeywordAutoid:
        if (readInt32(context_, item.editExtras().autoId) != kTokenOk)
            return false;
        if (item.extras().autoId > sheet_.autoId)
            sheet_.autoId = item.extras().autoId + 1;
        return true;
    case kKeywordAutoparent:
        return readInt32(context_, item.editExtras().autoParent) == kTokenOk;
    // The number is read only to get past it; nothing keeps it.
    case kKeywordDesiredLevel: {
        int16_t ignored = 0;
        return readInt16(context_, ignored) == kTokenOk;
    }
    // The size is in pixels of the screen the file was written on, so both resolutions are passed
    // for the scaling. writeItemFlags writes the pixels as they are, which works because
    // writeCharacterSheet first sets the sheet's file resolution to that of the screen.
    case kKeywordSize:
        return readScaledInt16(context_, item.editExtras().dialogWidth, sheet_.filePixelsPerInchX,
                               screenPixelsPerInchX()) == kTokenOk &&
               readScaledInt16(context_, item.editExtras().dialogHeight, sheet_.filePixelsPerInchY,
                               screenPixelsPerInchY()) == kTokenOk;
    case kKeywordAltformat:
        return readAltFormat(context_, item.editExtras().altFormats);
    case kKeywordOpt:
        return readOptionsBlock(item, place.serial);
    case kKeywordColwidth:
        return readIgnoredCounts();
    case kKeywordComment: {
        std::string ignored;
        return readString(ignored);
    }
    case kKeywordTextline:
        return true;
    // A member list on a plain item is an error. The end that closes the list does not close the
    // sublist: readAttributes goes on with the sublist's own attributes after it.
    case kKeywordMemlist:
        return item.isSublist() && readChildren(item, place);
    // Left to the caller, for instance the next item or the end of the list that holds this one.
    default:
        ended = true;
        return true;
    }
}

// The end of the file and a word that is no keyword finish the attributes without an error, and
// the caller decides what they mean there. Any other negative code fails the item.
bool ItemReader::readAttributes(ItemRecord& item, const ItemReadPlace& place) {
    for (;;) {
        keyword_ = nextSheetKeyword(context_, word_);
        if (keyword_ == kTokenEndOfFile)
            return true;
        if (keyword_ == kTokenReadFailed)
            return false;
        if (keyword_ < 0 && keyword_ != kTokenNotKeyword)
            return false;
        if (keyword_ == kTokenNotKeyword)
            return true;
        bool ended = false;
        if (!readAttribute(item, place, ended))
            return false;
        if (ended)
            return true;
    }
}

// Reads members up to the closing end or the end of the file. The new place has no tail yet, so
// for a merged sublist findChainEnd first walks the children already there and the new ones go
// after them.
bool ItemReader::readChildren(ItemRecord& sublist, const ItemReadPlace& place) {
    // Each level adds several nested calls, so this bounds the stack a deeply nested file can use.
    // Were the limit 10, a sublist at depth 9 could still be read, but not a member list inside
    // it.
    if (place.depth + 1 >= kMaxItemDepth)
        return false;
    ItemReadPlace childPlace;
    childPlace.parent = &sublist;
    // Only records read at the top carry the list; those below have their parent set instead.
    childPlace.list = nullptr;
    childPlace.depth = place.depth + 1;
    childPlace.merge = place.merge;
    childPlace.serial = place.serial;
    childPlace.texts = place.texts;
    keyword_ = nextSheetKeyword(context_, word_);
    // The loop does not read a keyword before each child, because readItem leaves the one that
    // ended the previous child in keyword_. Reading another would skip the start of the next item.
    for (;;) {
        if (keyword_ == kTokenEndOfFile || keyword_ == kKeywordEnd)
            return true;
        if (keyword_ == kTokenReadFailed)
            return false;
        if (keyword_ == kKeywordTextline) {
            keyword_ = nextSheetKeyword(context_, word_);
            continue;
        }
        if (!readItem(sheet_, context_, keyword_, word_, childPlace, sublist.firstChild))
            return false;
    }
}

// New options go after those the item already has, so a second opt block or a merged sublist adds
// to them. The end of the file is a failure here, unlike in readChildren, as the block must be
// closed by end.
bool ItemReader::readOptionsBlock(ItemRecord& item, int32_t serial) {
    std::unique_ptr<OptionRecord>* tail = &item.editExtras().options;
    while (*tail)
        tail = &(*tail)->next;
    for (;;) {
        const int keyword = nextSheetKeyword(context_, word_);
        if (keyword == kKeywordEnd)
            return true;
        if (keyword == kKeywordTextline)
            continue;
        // A word that is no keyword is let through, so that readOptionAfter can name it in its
        // message.
        if (keyword < 0 && keyword != kTokenNotKeyword)
            return false;
        // The option is linked to the item only once it is complete. The ones read before it are
        // already linked and stay so when this one fails.
        auto option = std::make_unique<OptionRecord>();
        if (!readOptionAfter(context_, keyword, word_, *option, serial, texts_))
            return false;
        *tail = std::move(option);
        tail = &(*tail)->next;
    }
}

// Moves the place's tail to the end of the chain, taking in what was added
// since; the first sublist of each name is the one merged into.
void findChainEnd(const ItemReadPlace& place, std::unique_ptr<ItemRecord>& chain) {
    if (!place.tail) {
        place.tail = &chain;
        place.count = 0;
    }
    // The tail points at the empty slot after the last record and is kept between calls. After an
    // append that slot is filled, so the next call takes a single step: a count of 2 becomes 3 and
    // the tail moves to the new record's next.
    for (; *place.tail; place.tail = &(*place.tail)->next) {
        ItemRecord& record = **place.tail;
        if (place.merge && record.isSublist() && record.name)
            place.sublistsByName.emplace(*record.name, &record);
        ++place.count;
    }
}

// Returns the record that took the attributes, new or merged. A new one is owned by created until
// it is complete, so a failure frees it together with its children. A merged one keeps whatever
// was read into it before the failure.
ItemRecord* ItemReader::read(const ItemReadPlace& place, std::unique_ptr<ItemRecord>& chain) {
    while (keyword_ == kKeywordComment) {
        std::string ignored;
        if (!readString(ignored)) {
            reportFailure();
            return nullptr;
        }
        keyword_ = nextSheetKeyword(context_, word_);
    }
    if (keyword_ != kKeywordItem && keyword_ != kKeywordSublist) {
        if (keyword_ != kTokenReadFailed)
            showDamage("Unexpected token: %s (line %d)", word_.c_str(),
                       currentLineNumber(context_));
        return nullptr;
    }
    std::string name;
    if (!readString(name)) {
        reportFailure();
        return nullptr;
    }
    ItemRecord* merged = nullptr;
    // Only sublists merge; an item whose name is already present is appended as another one. The
    // chain end is brought up to date first, so that sublists added since the last call are found
    // by name as well.
    if (keyword_ == kKeywordSublist && place.merge) {
        findChainEnd(place, chain);
        const auto found = place.sublistsByName.find(name);
        if (found != place.sublistsByName.end())
            merged = found->second;
    }

    std::unique_ptr<ItemRecord> created;
    if (!merged) {
        created = std::make_unique<ItemRecord>();
        created->kind = keyword_ == kKeywordSublist ? kItemKindSublist : kItemKindItem;
        created->name = sharedText(texts_, std::move(name));
        created->parent = place.parent;
        created->sheet = sheet_.symbols ? &sheet_ : nullptr;
        created->dataSheetSerial = place.serial;
        created->list = place.list;
        created->depth = place.depth;
    }
    ItemRecord& item = merged ? *merged : *created;
    if (!readAttributes(item, place)) {
        reportFailure();
        return nullptr;
    }
    // A merged record is already linked and counted, so its index and the tail stay as they are.
    if (merged)
        return merged;
    // Has to run before the index is taken, since a plain item has not brought the count up to
    // date until now. The first record of an empty chain gets index 0, the third gets 2.
    findChainEnd(place, chain);
    created->index = place.count;
    // Taken before the move below, which leaves created empty.
    ItemRecord* appended = created.get();
    if (place.merge && appended->isSublist() && appended->name)
        place.sublistsByName.emplace(*appended->name, appended);
    *place.tail = std::move(created);
    return appended;
}

} // namespace

ItemRecord* readItem(CharacterSheet& sheet, KeywordFileContext& context, int& keyword,
                     std::string& word, const ItemReadPlace& place,
                     std::unique_ptr<ItemRecord>& chain) {
    // Children pass through this catch too, so running out of memory becomes a null result at the
    // level where it happened. Unwinding frees the record that was being built there.
    try {
        return ItemReader(sheet, context, keyword, word, place.texts).read(place, chain);
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return nullptr;
    }
}

namespace {

// One option whose first keyword (and its word) was read.
int readOptionAfter(KeywordFileContext& context, int keyword, std::string word,
                    OptionRecord& option, int32_t serial, SharedItemTexts* texts) {
    // With begin, the kind is the second keyword and attributes follow the texts up to an end.
    // Without it, the first keyword is the kind and the option is complete after its texts.
    const bool hasAttributes = keyword == kKeywordBegin;
    if (hasAttributes) {
        keyword = nextSheetKeyword(context, word);
        if (keyword <= 0) {
            if (keyword != kTokenReadFailed)
                showMessage("Unrecognized keyword for option: %s (line %d)", word.c_str(),
                            currentLineNumber(context));
            return 0;
        }
    }
    if (!isOptionKind(keyword)) {
        showMessage("Unknown option (%s) in item (%d, line %d)", word.c_str(), keyword,
                    currentLineNumber(context));
        return 0;
    }
    option.kind = keyword;
    option.dataSheetSerial = serial;
    if (!readText(context, option.name, texts))
        return 0;
    // Kinds with an expression have three texts in the order name, expression, value; the others
    // have only name and value.
    if (optionKindHasExpression(keyword)) {
        if (!readText(context, option.expression, texts) || !readText(context, option.value, texts))
            return 0;
        // A value of 511 bytes passes and one of 512 fails. The kinds with two texts are not
        // limited here.
        if (option.value->size() >= kMaxOptionValue) {
            showMessage("Option value too long (%s)", option.name->c_str());
            return 0;
        }
    } else if (!readText(context, option.value, texts)) {
        return 0;
    }
    // Without begin there is no end to look for, and the next keyword belongs to the caller.
    if (!hasAttributes)
        return 1;
    // Unlike the attributes of an item, these finish only at end. A keyword that is no option
    // attribute fails the option instead of being handed back.
    for (;;) {
        keyword = nextSheetKeyword(context, word);
        if (keyword == kKeywordEnd)
            return 1;
        if (keyword == kTokenNotKeyword) {
            showMessageCaption(nullptr, "Read Error", kMessageStop, "Bad keyword: %s (line %d)",
                               word.c_str(), currentLineNumber(context));
            return 0;
        }
        if (keyword < 0)
            return 0;
        if (ItemText OptionRecord::*field = optionTextField(keyword)) {
            if (!readText(context, option.*field, texts))
                return 0;
        } else if (const uint32_t bit = optionFlagBit(keyword)) {
            option.optionFlags |= bit;
        } else if (keyword == kKeywordEditdlg) {
            int16_t mode = 0;
            if (readInt16(context, mode) != kTokenOk)
                return 0;
            // Only the low three bits are kept, so 3 stays 3 and 9 becomes 1.
            setOptionEditDlg(option, mode & 7);
        } else {
            showMessageCaption(nullptr, "Read Error", kMessageStop, "Unexpected keyword: %d (%s)",
                               keyword, word.c_str());
            return 0;
        }
    }
}

} // namespace

// The caller passes no word, so the keyword's own text serves in messages. The empty string
// replaces a null text, from which a std::string cannot be made. Without a table, the texts are
// not shared.
bool readOption(KeywordFileContext& context, int keyword, OptionRecord& option, int32_t serial) {
    const char* text = keywordText(keyword);
    return readOptionAfter(context, keyword, text ? text : "", option, serial, nullptr);
}

bool readAltFormat(KeywordFileContext& context, AltFormatList& formats) {
    // The entry is filled aside and appended only when all three strings were read, so a failure
    // leaves the list as it was.
    AltFormatEntry entry;
    const MessageMark messagesBefore;
    if (!readText(context, entry.name) || !readText(context, entry.format) ||
        !readText(context, entry.third)) {
        if (messagesBefore.nothingSince())
            showDamage("Unable to altformat at line %d", currentLineNumber(context));
        return false;
    }
    formats.push_back(std::move(entry));
    return true;
}

namespace {

// Counterpart of readFlag, writing each form so that it reads back as the same bits. Zero bits are
// left out, so the file mentions only flags that are set.
void writeFlags(TokenWriter& out, const ItemRecord& item, std::span<const ItemFlagRow> rows) {
    for (const ItemFlagRow& row : rows) {
        const int value = itemFlagBits(item, row.bits);
        switch (row.form) {
        case ItemFlagForm::present:
            out.flag(row.keyword, value != 0);
            break;
        case ItemFlagForm::presentOnSublist:
            out.flag(row.keyword, item.isSublist() && value != 0);
            break;
        case ItemFlagForm::number:
        case ItemFlagForm::signedNumber:
            if (value != 0)
                out.keywordInt16(row.keyword, value);
            break;
        case ItemFlagForm::zeroWhenSet:
            if (value != 0)
                out.keywordInt16(row.keyword, 0);
            break;
        case ItemFlagForm::runTime:
            break;
        }
    }
}

// The flag rows up to and including the one of the keyword.
constexpr std::size_t flagRowsThrough(int keyword) {
    // A keyword in row 4 gives 5, the length of the part that ends with it. The 0 for a keyword
    // that has no row is stopped by the static_assert below.
    for (std::size_t row = 0; row < std::size(kItemFlagRows); ++row)
        if (kItemFlagRows[row].keyword == keyword)
            return row + 1;
    return 0;
}

// Files have the automatic ids after "sort" and the size after "priority".
constexpr std::size_t kFlagsBeforeIds = flagRowsThrough(kKeywordSort);
constexpr std::size_t kFlagsBeforeSize = flagRowsThrough(kKeywordPriority);
// Both keywords need a row, and sort may not come after priority. The difference of the two counts
// is the length of the middle part in writeItemFlags, and as an unsigned value it would wrap
// instead of going negative.
static_assert(0 < kFlagsBeforeIds && kFlagsBeforeIds <= kFlagsBeforeSize);

// Cuts the table into three parts, with the ids and the size between them. With counts of 5 and
// 12, rows 0 to 4 come first, rows 5 to 11 after the ids and row 12 onward after the size. Moving
// a row in kItemFlagRows therefore changes the order in the file.
void writeItemFlags(TokenWriter& out, const ItemRecord& item) {
    const std::span<const ItemFlagRow> rows(kItemFlagRows);
    writeFlags(out, item, rows.first(kFlagsBeforeIds));
    if (item.extras().autoId != 0)
        out.keywordInt32(kKeywordAutoid, item.extras().autoId);
    if (item.extras().autoParent != 0)
        out.keywordInt32(kKeywordAutoparent, item.extras().autoParent);
    writeFlags(out, item, rows.subspan(kFlagsBeforeIds, kFlagsBeforeSize - kFlagsBeforeIds));
    // The keyword is followed by two numbers, so the size is written only when both are above 0.
    if (item.extras().dialogWidth > 0 && item.extras().dialogHeight > 0)
        out.keywordInt16(kKeywordSize, item.extras().dialogWidth).int16(item.extras().dialogHeight);
    writeFlags(out, item, rows.subspan(kFlagsBeforeSize));
}

// A field that textField reads has to be written here or in writeItem, which places autoitems and
// level itself. One added only for reading would be lost at the next save.
void writeItemTexts(TokenWriter& out, const ItemRecord& item) {
    out.keywordText(kKeywordCat, item.category)
        .keywordText(kKeywordClass, item.extras().className)
        .keywordText(kKeywordOriginal, item.extras().sourceName)
        .keywordText(kKeywordOrigcat, item.extras().sourceCategory)
        .keywordText(kKeywordNotes, item.notes)
        .keywordText(kKeywordFormula, item.costFormula)
        .keywordText(kKeywordScript, item.extras().script)
        .keywordText(kKeywordDefault, item.extras().defaultText)
        .keywordText(kKeywordDefFormula, item.extras().defaultCostFormula)
        .keywordText(kKeywordTotalcostformula, item.extras().totalCostFormula)
        .keywordText(kKeywordCheckexp, item.extras().checkExp)
        .keywordText(kKeywordCheckmsg, item.extras().checkMsg)
        .keywordText(kKeywordFormat, item.extras().format)
        .keywordText(kKeywordSformat, item.extras().shortFormat)
        .keywordText(kKeywordAlias, item.extras().alias)
        .keywordText(kKeywordLookuparray, item.extras().lookupArray)
        .keywordText(kKeywordVarname, item.varName);
    if (!item.isSublist())
        out.keywordText(kKeywordPrereq, item.requirement);
}

// Decides whether writeOption puts begin in front. Each text written there after the value is
// tested here; one added only there would be dropped whenever it is the sole attribute, because
// writeOption stops early when this is false.
bool optionHasAttributes(const OptionRecord& option) {
    if (hasText(option.category) || hasText(option.check) || hasText(option.displayExp) ||
        hasText(option.itemRef) || hasText(option.itemRefCategory) || hasText(option.alias) ||
        hasText(option.qualifier) || hasText(option.selItem) || hasText(option.sourceName) ||
        option.optionFlags != 0)
        return true;
    // A two-text kind keeps its expression only among the attributes.
    return !optionKindHasExpression(option.kind) && hasText(option.expression);
}

} // namespace

int writeAltFormats(KeywordFileContext& context, const AltFormatList& formats) {
    TokenWriter out(context);
    for (const AltFormatEntry& entry : formats)
        out.keyword(kKeywordAltformat).string(entry.name).string(entry.format).string(entry.third);
    return out.status();
}

int writeOption(KeywordFileContext& context, const OptionRecord& option) {
    // Checked before anything is written, so a kind the reader would reject leaves no partial
    // option in the file.
    if (!isOptionKind(option.kind)) {
        showMessageId(kMessageStop, IDS_INTERNAL_ERROR, "Fileio", __LINE__);
        return kTokenWriteError;
    }
    TokenWriter out(context);
    const bool begin = optionHasAttributes(option);
    out.flag(kKeywordBegin, begin).keyword(option.kind).string(option.name);
    if (optionKindHasExpression(option.kind))
        out.string(option.expression);
    out.string(option.value);
    // Without begin the reader stops after the value, so neither attributes nor an end may follow.
    if (!begin)
        return out.status();
    out.keywordText(kKeywordAlias, option.alias)
        .keywordText(kKeywordCheckexp, option.check)
        .keywordText(kKeywordDispexp, option.displayExp)
        .keywordText(kKeywordItemref, option.itemRef)
        .keywordText(kKeywordItemrefcat, option.itemRefCategory)
        .keywordText(kKeywordSelitem, option.selItem)
        .keywordText(kKeywordOriginal, option.sourceName)
        .keywordText(kKeywordQual, option.qualifier)
        .keywordText(kKeywordCat, option.category);
    // For the other kinds the expression already stands between the name and the value.
    if (!optionKindHasExpression(option.kind))
        out.keywordText(kKeywordExp, option.expression);
    out.flag(kKeywordNoprint, (option.optionFlags & kOptionNoPrint) != 0);
    if (optionEditDlg(option) != 0)
        out.keywordInt16(kKeywordEditdlg, optionEditDlg(option));
    out.flag(kKeywordNoedit, (option.optionFlags & kOptionNoEdit) != 0)
        .flag(kKeywordUsemsg, (option.optionFlags & kOptionUseMsg) != 0)
        .flag(kKeywordNoinherit, (option.optionFlags & kOptionNoInherit) != 0)
        .flag(kKeywordKeepold, (option.optionFlags & kOptionKeepOld) != 0)
        .keyword(kKeywordEnd);
    return out.status();
}

// An empty chain would still give opt and end; writeItem calls this only when there are options.
// After a failure the closing end is skipped and the failing status returned.
int writeOptions(KeywordFileContext& context, const OptionRecord* first) {
    int status = writeKeyword(context, kKeywordOpt);
    for (const OptionRecord* option = first; option && status == kTokenOk;
         option = option->next.get())
        status = writeOption(context, *option);
    return status == kTokenOk ? writeKeyword(context, kKeywordEnd) : status;
}

// A sublist's members come right after its name, inside memlist and end, and its own attributes
// follow. readAttributes relies on no more than that: it goes on reading attributes once
// readChildren has met the end.
int writeItem(KeywordFileContext& context, const ItemRecord& item) {
    TokenWriter out(context);
    out.lineEnd();
    if (item.isSublist()) {
        out.keyword(kKeywordSublist).string(item.name).keyword(kKeywordMemlist);
        // Each child is written through a TokenWriter of its own on the same context, and run
        // brings its status into this one.
        for (const ItemRecord* child = item.firstChild.get(); child; child = child->next.get())
            out.run([&] { return writeItem(context, *child); });
        out.keyword(kKeywordEnd);
    } else {
        out.keyword(kKeywordItem)
            .string(item.name)
            .keywordText(kKeywordAdj, item.extras().adjustments)
            .keywordText(kKeywordAutoitems, item.extras().autoItems);
    }
    out.keywordText(kKeywordDsid, std::string_view(item.dataSheetId));
    writeItemFlags(out, item);
    out.run([&] { return writeAltFormats(context, item.extras().altFormats); });
    writeItemTexts(out, item);
    if (item.extras().options)
        out.run([&] { return writeOptions(context, item.extras().options.get()); });
    out.keywordText(kKeywordLevel, item.levelText);
    if (item.cost != 0.0)
        out.keywordReal(kKeywordCost, item.cost);
    if (item.totalCost != 0.0)
        out.keywordReal(kKeywordTotalcost, item.totalCost);
    return out.status();
}
