#include "datasheets/data_sheet_reader.h"

#include "core/damaged_file.h"
#include "core/file_paths.h"
#include "core/file_version.h"
#include "core/host.h"
#include "core/resource_strings.h"
#include "core/settings_store.h"
#include "core/source_files.h"
#include "core/string_ids.h"
#include "core/text_compare.h"
#include "datasheets/character_sheet_reader.h"
#include "datasheets/data_sheet_format.h"
#include "datasheets/data_sheet_loading_view.h"
#include "datasheets/data_sheet_registry.h"
#include "expr/expr_errors.h"
#include "expr/symbol_table.h"
#include "items/item_sort.h"
#include "items/loaded_category_sort.h"
#include "keywords/keyword_table.h"
#include "macros/macro_processor.h"
#include "scripts/script_run.h"
#include "sheet/category_index.h"
#include "sheet/loaded_sheets.h"
#include "sheetformat/sheet_format.h"
#include "sheetformat/sheet_format_io.h"
#include "valuation/sheet_release.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr int kHeaderSize = 260;
constexpr int kDefaultCopyrightDelay = 1500;

// Starts at 1 because a serial of 0 means that the read has not got past its header, which the
// cleanup relies on.
int32_t nextSerial = 1;
// Reads under way, one inside another; only the outermost dispatches window messages.
int nestingCount = 0;
int copyrightDelayMs = kDefaultCopyrightDelay;

// 0 stands both for a missing value and for a stored 0, and callers take it as no setting.
int copyrightDelaySetting() {
    const std::string section = loadStringCopy(IDS_MAIN_SECTION).value_or("zentor");
    SettingsHandle settings = openSettings();
    const long value = readSettingInt(settings, section, "CopyrightDelay", 0);
    closeSettings(settings);
    return static_cast<int>(value);
}

// Keeps the bytes read until the header is known, so that a file that turns
// out to carry a character sheet can be read again from its first byte.
class ReplayTarget final : public KeywordFileTarget {
  public:
    explicit ReplayTarget(KeywordFileTarget* source) : source_(source) {}
    std::int64_t read(unsigned char* data, std::size_t size) override {
        // Recorded bytes are served first, and a request reaching past them is answered short:
        // with 300 recorded, position 200 and a request for 256, it gives 100, and the next call
        // goes to the source.
        if (replaying_ && replayPosition_ < recorded_.size()) {
            const std::size_t n = std::min(size, recorded_.size() - replayPosition_);
            std::memcpy(data, recorded_.data() + replayPosition_, n);
            replayPosition_ += n;
            return static_cast<std::int64_t>(n);
        }
        const std::int64_t n = source_ ? source_->read(data, size) : -1;
        if (recording_ && n > 0)
            recorded_.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(n));
        return n;
    }
    std::int64_t write(const unsigned char*, std::size_t) override { return -1; }
    std::int64_t remaining() override {
        const std::int64_t rest = source_ ? source_->remaining() : -1;
        // A negative count is passed on as it is; adding the recorded bytes could turn it into a
        // plausible size.
        if (rest < 0 || !replaying_)
            return rest;
        // With 300 bytes recorded, 100 of them replayed and 1000 left in the source, the answer is
        // 1200.
        return rest + static_cast<std::int64_t>(recorded_.size() - replayPosition_);
    }
    // Called once the header shows a plain data sheet, so that the rest of the file is not held in
    // memory. After this there is nothing left to rewind to.
    void stopRecording() {
        recording_ = false;
        recorded_.clear();
    }
    // Recording ends here, so bytes that later come from the source are not kept and a second
    // rewind could not reach them.
    void rewind() {
        recording_ = false;
        replaying_ = true;
        replayPosition_ = 0;
    }

  private:
    KeywordFileTarget* source_; // not owned
    std::string recorded_;
    std::size_t replayPosition_ = 0;
    bool recording_ = true;
    bool replaying_ = false;
};

enum class HeaderKind { kFailed, kDataSheet, kCharacterSheet };

// The state of one read, living on the stack of readDataSheet. The file gets a pointer to its
// macro source and the processor gets lambdas that refer to it, so it must stay in place until the
// read is over.
struct DataSheetRead {
    DataSheetRead(CharacterSheet& sheet, KeywordFileContext& input, GameSystemList& list,
                  bool registry, int32_t& levelOut)
        : context(sheet), file(input), gameSystems(list), registryLoad(registry), level(levelOut) {}

    CharacterSheet& context;
    KeywordFileContext& file;
    GameSystemList& gameSystems;
    bool registryLoad;
    // The caller's output variable; writing it reports the level straight away.
    int32_t& level;
    DataSheetPageFormat* pageFormat = nullptr; // not owned; none: the format is skipped
    int32_t serial = 0;
    MacroProcessor processor;
    // Refers to the processor, so it has to be declared after it.
    MacroCharSource macroSource{processor};
    // The host's loading window, once open; not owned.
    DataSheetLoadingView* view = nullptr;
    bool windowOpen = false;
    bool windowShown = false;
    // Set when the file holds a character sheet; the failure cleanup then leaves the context's own
    // data alone.
    bool carriesSheet = false;
    std::chrono::steady_clock::time_point start;
    // The categories this data sheet filled: only they need sorting again.
    std::vector<DataSheetCategory*> filledCategories;

    // The data sheet's own name; "title" replaces the context's title.
    std::string dataSheetName = context.title;
    const char* name() const { return dataSheetName.c_str(); }
    // Null is ignored and a category is noted once, however many sections or lists fill it, so it
    // is sorted once.
    void noteFilled(DataSheetCategory* category) {
        if (category && std::find(filledCategories.begin(), filledCategories.end(), category) ==
                            filledCategories.end())
            filledCategories.push_back(category);
    }
    // The line of the last token: the line break that ended it is counted.
    int line() const {
        return currentLineNumber(file) - (file.terminator == kTokenEndOfLine ? 1 : 0);
    }

    void dispatchMessages() {
        if (view && nestingCount == 1)
            view->dispatchMessages();
    }
    void showWindow() {
        if (view && windowOpen && !windowShown)
            view->show();
        windowShown = true;
    }
};

// Puts the preprocessor between the bytes of a text file and its tokens: the token reader asks
// macroSource, which asks the processor, which fetches raw bytes through the lambdas below.
void useMacroSource(DataSheetRead& read) {
    KeywordFileContext& file = read.file;
    read.processor.line = 1;
    // Includes are looked for beside the main file: a bare file name is in
    // the current directory.
    const std::string& path = read.context.path;
    // A bare "rules.dat" gets a dot and the path separator in front; an empty path or one with a
    // directory is used unchanged.
    read.processor.mainFilePath = path.empty() || !getDirectoryPart(path).empty()
                                      ? path
                                      : std::string(".") + kPathSeparator + path;
    read.processor.sourceDirectory = shellDirectories().source;
    read.processor.byteSource = [&read, &file]() {
        const int c = readByte(file);
        if (c == '\n')
            ++read.processor.line;
        // Whatever negative status the reader gives, the processor sees -1.
        return c < 0 ? -1 : c;
    };
    read.processor.peekInput = [&file]() { return readyBytes(file); };
    read.processor.takeInput = [&file](std::size_t n) { takeBufferedBytes(file, n); };
    // Points into this read, so readDataSheet puts the previous source back before the read is
    // destroyed.
    file.macroSource = &read.macroSource;
    file.line = 1;
    file.fileName = read.context.path;
}

HeaderKind readHeader(DataSheetRead& read) {
    char header[kHeaderSize] = {};
    const int status = readStringToken(read.file, header, kHeaderSize);
    if (status == kTokenEndOfFile) {
        showMessageCaption(nullptr, "Empty File", kMessageExclamation,
                           "The data sheet %s is empty.", read.name());
        return HeaderKind::kFailed;
    }
    if (status == kTokenReadFailed)
        return HeaderKind::kFailed;
    const std::string text(header);
    // The token must have been read whole; one with another status falls through to the message
    // below, even if its text matches.
    if (status == kTokenOk && text == kSheetHeader)
        return HeaderKind::kCharacterSheet;
    if (status == kTokenOk && (text == kDataSheetHeader || text == kMacroDataSheetHeader))
        return HeaderKind::kDataSheet;
    showMessage("File %s is not a data sheet file.", read.name());
    return HeaderKind::kFailed;
}

// Guards the sections that store into the game system. The gamesystem keyword therefore has to
// come before them in the file.
bool requireGameSystem(DataSheetRead& read) {
    if (read.context.gameSystem)
        return true;
    showMessage("Game system not specified for data sheet file %s", read.name());
    return false;
}

bool readGameSystemName(DataSheetRead& read) {
    CharacterSheet& context = read.context;
    if (!readFixedString(read.file, context.gameSystemName, kGameSystemNameSize))
        return false;
    registerGameSystem(context.gameSystemName);
    context.gameSystem = findOrAddGameSystem(context.gameSystemName, read.gameSystems);
    if (!context.gameSystem)
        return false;
    // A nonzero setting wins. Without one, the first data sheet of a game system gets 1500 ms and
    // later ones get 0, so a series of loads waits once per system. A cdelay keyword further down
    // in the file replaces the value again.
    const int setting = copyrightDelaySetting();
    if (setting != 0) {
        copyrightDelayMs = setting;
    } else if (!context.gameSystem->copyrightDelayShown) {
        copyrightDelayMs = kDefaultCopyrightDelay;
        context.gameSystem->copyrightDelayShown = true;
    } else {
        copyrightDelayMs = 0;
    }
    return true;
}

// Compiles the context's defines from the given index on and stops at the first error. Those
// compiled before it stay in the symbol table until cleanUpFailedRead takes them out. Without a
// symbol table nothing is compiled and the read goes on.
bool compileDefinesFrom(DataSheetRead& read, std::size_t first, int line) {
    CharacterSheet& context = read.context;
    SymbolTable* table = context.gameSystem->symbolTable.get();
    if (!table)
        return true;
    for (std::size_t i = first; i < context.defines.size(); ++i) {
        const DataSheetDefine& define = context.defines[i];
        if (compileDefine(*table, define))
            continue;
        const std::string error = exprErrorText();
        showMessage("Error in definition '%s' of data sheet %s (line %d): '%s': %s",
                    define.name.c_str(), read.name(), line, define.text.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool readVersion(DataSheetRead& read) {
    int16_t version = 0;
    if (readInt16(read.file, version) != kTokenOk)
        return false;
    // Files of the current version or an older one pass; only a newer one is refused.
    if (version > kCurrentFileVersion) {
        showMessage("This datasheet (version %d) cannot be read by this version of the "
                    "application (%d)",
                    version, kCurrentFileVersion);
        return false;
    }
    return true;
}

bool readLevel(DataSheetRead& read) {
    int16_t value = 0;
    if (readInt16(read.file, value) != kTokenOk)
        return false;
    read.context.level = value;
    read.level = value;
    return true;
}

// 1 read, 0 failed after a message, -1 failed with the operand unread.
int readKeywordOperands(DataSheetRead& read, int keyword) {
    CharacterSheet& context = read.context;
    KeywordFileContext& file = read.file;
    switch (keyword) {
    case kKeywordGamesystem:
        return readGameSystemName(read) ? 1 : -1;
    case kKeywordTitle:
        // Changes the context's title only; messages keep using dataSheetName, which was taken
        // from the title before the read.
        if (!readFixedString(file, context.title, kPathFieldSize))
            return -1;
        if (read.view && read.windowOpen)
            read.view->setTitle(context.title);
        return 1;
    case kKeywordCopyright:
        if (!readTextInto(file, context.copyright))
            return -1;
        if (read.view && read.windowOpen)
            read.view->setCopyright(textOrEmpty(context.copyright));
        return 1;
    case kKeywordLogo: {
        std::string logo;
        if (!readFixedString(file, logo, kPathFieldSize))
            return -1;
        if (read.view && read.windowOpen)
            read.view->setLogo(logo);
        context.logoFile = std::move(logo);
        return 1;
    }
    case kKeywordHelp:
        return readFixedString(file, context.helpFile, kPathFieldSize) ? 1 : -1;
    case kKeywordLevel:
        return readLevel(read) ? 1 : -1;
    case kKeywordVersion:
        return readVersion(read) ? 1 : 0;
    case kKeywordCdelay: {
        int16_t delay = 0;
        if (readInt16(file, delay) != kTokenOk)
            return -1;
        copyrightDelayMs = delay;
        return 1;
    }
    case kKeywordRealsize:
    case kKeywordIntsize:
        return readSheetKeyword(context, read.file, keyword, read.serial) == SheetKeywordRead::kRead
                   ? 1
                   : 0;
    case kKeywordTextline:
        return 1;
    case kKeywordPageinfo: {
        // Read into a local even if the caller wants no format, because the section has to be
        // passed over. The caller's format changes only after a complete read.
        DataSheetPageFormat format;
        if (!readPageFormat(file, format))
            return 0;
        if (read.pageFormat)
            *read.pageFormat = std::move(format);
        return 1;
    }
    case kKeywordDatafile: {
        std::vector<std::string> names;
        if (!readDataFileSection(read.file, names))
            return 0;
        // The names are only noted in the context here, cut to at most kPathFieldSize - 1
        // characters; nothing is loaded at this point.
        for (std::string& name : names) {
            if (name.size() >= kPathFieldSize)
                name.resize(kPathFieldSize - 1);
            context.usedDataSheets.push_back(std::move(name));
        }
        return 1;
    }
    case kKeywordDefine: {
        if (!requireGameSystem(read))
            return 0;
        // Both are taken before the section is read: the line, so that an error names the place
        // where the section starts, and the count, so that only new defines are compiled. With 3
        // defines present and 2 added, indexes 3 and 4 are compiled.
        const int line = read.line();
        const std::size_t first = context.defines.size();
        if (!readDefineSection(context, read.file, read.serial))
            return 0;
        return compileDefinesFrom(read, first, line) ? 1 : 0;
    }
    case kKeywordStrings:
        if (!requireGameSystem(read))
            return 0;
        read.showWindow();
        return readStringDefinitions(context, read.file, *context.gameSystem, read.dataSheetName);
    case kKeywordOptions:
        if (!requireGameSystem(read))
            return 0;
        read.showWindow();
        return readOptionDefinitions(read.file, *context.gameSystem, read.serial);
    case kKeywordCat: {
        if (!requireGameSystem(read))
            return 0;
        read.showWindow();
        // Stays null if the reader names no category, which noteFilled ignores. A category noted
        // by a failing section does no harm, as sorting takes place only after a successful body.
        DataSheetCategory* filled = nullptr;
        const bool done = readDataSheetCategory(context, read.file, *context.gameSystem,
                                                read.serial, read.registryLoad, &filled);
        read.noteFilled(filled);
        return done;
    }
    default:
        // A keyword that is known but has no place in a data sheet; the body loop reports it as
        // improper format.
        return -2;
    }
}

// Runs until the end keyword, which is required: reaching the end of the file first counts as
// damage. Window messages are dispatched before each keyword, so the loading window keeps
// responding during a long file.
bool readDataSheetBody(DataSheetRead& read) {
    for (;;) {
        read.dispatchMessages();
        std::string word;
        const int keyword = nextSheetKeyword(read.file, word);
        if (keyword == kKeywordEnd)
            return true;
        if (keyword == kTokenEndOfFile) {
            showDamage("End missing (line %d)", read.line());
            return false;
        }
        if (keyword == kTokenReadFailed)
            return false;
        // A word that is no keyword becomes -2, other negative codes become -1, and only real
        // keywords reach the operand reader. A result of 0 ends the read below without a further
        // message.
        const int result = keyword == kTokenNotKeyword ? -2
                           : keyword < 0               ? -1
                                                       : readKeywordOperands(read, keyword);
        if (result == 1)
            continue;
        if (result == -2)
            showDamage("Improper data sheet format (line %d, token: %s)", read.line(),
                       word.c_str());
        else if (result == -1)
            showDamage("Read error (line %d)", read.line());
        return false;
    }
}

// Items of a character sheet that feed one category: a sublist meets its
// namesake in the category (neither whole-list) and gives it its children;
// everything else moves over whole.
void mergeIntoCategory(std::unique_ptr<ItemRecord> chain, std::unique_ptr<ItemRecord>& target,
                       ItemRecord* parent, CategoryIndex& index);

// A sublist flagged as a whole list is a unit of its own, so it neither gives its children away
// nor takes in others.
bool isMergeableSublist(const ItemRecord& item) {
    return item.isSublist() && !item.hasFlag2(kItem2AddWholeList);
}

ItemRecord* findSublistNamed(ItemRecord* first, const ItemRecord& sublist) {
    for (ItemRecord* item = first; item; item = item->next.get())
        if (isMergeableSublist(*item) &&
            equalTextNoCase(textOrEmpty(item->name), textOrEmpty(sublist.name)))
            return item;
    return nullptr;
}

// Cuts the links into the character sheet, which is freed after its items have moved: sheet, list,
// list box and variables. The subtree is treated too, with each child's parent set to the item
// above it.
void detachFromSheet(ItemRecord& item, ItemRecord* parent) {
    item.parent = parent;
    item.sheet = nullptr;
    item.list = nullptr;
    item.listBox = nullptr;
    item.line = -1;
    item.valueVariable = nullptr;
    item.costVariable = nullptr;
    item.flags &= ~kItemOpen;
    // Asked first, so that items without extras are left without them.
    if (item.hasExtras()) {
        item.editExtras().autoId = 0;
        item.editExtras().autoParent = 0;
    }
    for (ItemRecord* child = item.firstChild.get(); child; child = child->next.get())
        detachFromSheet(*child, &item);
}

void mergeIntoCategory(std::unique_ptr<ItemRecord> chain, std::unique_ptr<ItemRecord>& target,
                       ItemRecord* parent, CategoryIndex& index) {
    // Finds the tail link, so that new entries follow the old ones and keep their order.
    std::unique_ptr<ItemRecord>* end = &target;
    while (*end)
        end = &(*end)->next;
    while (chain) {
        std::unique_ptr<ItemRecord> item = std::move(chain);
        chain = std::move(item->next);
        if (isMergeableSublist(*item)) {
            // The search covers entries appended earlier in this loop as well, so two sublists of
            // one name in the same chain also become one. The children move to the existing
            // sublist, and the emptied source sublist is freed at the end of the round.
            if (ItemRecord* existing = findSublistNamed(target.get(), *item)) {
                mergeIntoCategory(std::move(item->firstChild), existing->firstChild, existing,
                                  index);
                continue;
            }
        }
        detachFromSheet(*item, parent);
        *end = std::move(item);
        categoryIndexAdd(index, **end);
        end = &(*end)->next;
    }
}

// Finds the list's category in the game system or makes it, then moves the items over, leaving the
// list empty. Lists that name the same category therefore end up in one.
DataSheetCategory* feedCategory(GameSystemRecord& gameSystem, SheetListRecord& list) {
    DataSheetCategory* category = findGameSystemCategory(gameSystem, list.category, true);
    if (!category) {
        category = &gameSystem.categories.emplace_back();
        category->name = list.category.substr(0, kMaxCategoryName);
    }
    mergeIntoCategory(std::move(list.firstItem), category->firstItem, nullptr,
                      categoryIndexOf(*category));
    return category;
}

// The lists of a character sheet become categories of the game system.
bool readCharacterSheetAsDataSheet(DataSheetRead& read, ReplayTarget& replay) {
    CharacterSheet& context = read.context;
    auto sheet = std::make_unique<CharacterSheet>();
    sheet->kind = kSheetCharacter;
    sheet->title = context.title;
    sheet->path = context.path;
    // A context of its own over the same replay target: after the rewind the character sheet
    // reader sees the file from its first byte, header included.
    KeywordFileContext sheetFile;
    sheetFile.fileName = context.path;
    sheetFile.file = &replay;
    replay.rewind();
    read.file.macroSource = nullptr;
    const CharacterSheetReader readSheet = characterSheetReader();
    // The reader is supplied from outside and may not be set, which ends the load with an internal
    // error message.
    if (!readSheet) {
        showMessageId(kMessageStop, IDS_INTERNAL_ERROR, "Datasheet", __LINE__);
        return false;
    }
    if (!readSheet(*sheet, sheetFile, read.serial)) {
        freeCharacterSheetData(*sheet);
        return false;
    }
    // The record is only a vehicle for its lists: it must not stay in the
    // register of open sheets once freed.
    unregisterLoadedSheet(*sheet);
    // Done while the lists still hold their items; the loops below empty them.
    releaseSheetSymbols(*sheet);
    GameSystemRecord& gameSystem = *sheet->gameSystem;
    for (int i = 0; i < sheet->listCount; ++i)
        read.noteFilled(feedCategory(gameSystem, sheet->lists[i]));
    // Item lists placed in dialogs hold items as well and feed categories just as the sheet's own
    // lists do.
    for (int i = 0; i < sheet->dialogCount; ++i)
        for (DialogItem* item = sheet->dialogs[i].firstItem.get(); item; item = item->next.get())
            if (item->kind == kDlgItemList && item->list)
                read.noteFilled(feedCategory(gameSystem, *item->list));
    // The context takes over what finishRead and the caller need before the sheet's data is freed.
    context.gameSystem = sheet->gameSystem;
    context.level = sheet->level;
    read.level = sheet->level;
    context.gameSystemName = sheet->gameSystemName;
    context.helpFile = sheet->helpFile;
    freeCharacterSheetData(*sheet);
    return true;
}

// A category that this data sheet did not fill is as sorted as the last
// load left it.
void sortCategories(DataSheetRead& read) {
    for (DataSheetCategory* category : read.filledCategories)
        sortLoadedCategory(*category, read.registryLoad);
}

// The first data sheet sets the level of the game system, where -1 means none yet. A later one
// only causes a notice: after a first level of 3, a data sheet of level 5 is reported as greater,
// the system stays at 3 and the load still succeeds.
void compareLevels(DataSheetRead& read) {
    GameSystemRecord& gameSystem = *read.context.gameSystem;
    const int32_t level = read.context.level;
    if (gameSystem.level == -1) {
        gameSystem.level = level;
        return;
    }
    if (!levelWarningsEnabled || level == gameSystem.level)
        return;
    if (level > gameSystem.level)
        showMessageCaption(nullptr, "Level Mismatch", kMessageInformation,
                           "The level of this data sheet (%d) is greater than the level of the "
                           "data sheets already loaded (%d).\r\n\r\nItems may not be compatible "
                           "with the character sheets.",
                           level, gameSystem.level);
    else
        showMessageCaption(nullptr, "Level Mismatch", kMessageInformation,
                           "The level of this data sheet (%d) is less than the level of the "
                           "data sheets already loaded (%d).\r\n\r\nItems may not be compatible "
                           "with the character sheets.",
                           level, gameSystem.level);
}

bool finishRead(DataSheetRead& read) {
    // A body can reach its end keyword without a gamesystem keyword or any section that asks for
    // one, so the check is needed here again.
    if (!read.context.gameSystem) {
        showMessage("Game system not specified for data sheet file %s", read.name());
        return false;
    }
    read.showWindow();
    sortCategories(read);
    // The time counts from the start of the read, not from now: with a delay of 1500 ms and a read
    // that took 400, about 1100 remain.
    if (read.view && read.windowOpen)
        read.view->waitUntil(read.start + std::chrono::milliseconds(copyrightDelayMs));
    compareLevels(read);
    return true;
}

bool readWholeDataSheet(DataSheetRead& read, ReplayTarget& replay) {
    CharacterSheet& context = read.context;
    // The probe comes first because only text files go through the preprocessor; binary ones are
    // read directly.
    if (probeBinaryMagic(read.file) == kTokenReadFailed)
        return false;
    if (!read.file.binary)
        useMacroSource(read);
    const HeaderKind kind = readHeader(read);
    if (kind == HeaderKind::kFailed)
        return false;
    if (kind == HeaderKind::kDataSheet)
        replay.stopRecording();
    const int setting = copyrightDelaySetting();
    if (setting != 0)
        copyrightDelayMs = setting;
    if (Host* host = currentHost())
        read.view = host->dataSheetLoadingView();
    if (read.view) {
        read.view->open(context.title);
        read.windowOpen = true;
    }
    showHourglass(true);
    read.start = std::chrono::steady_clock::now();
    read.dispatchMessages();
    // Taken only after the header was accepted, so a file refused earlier uses up no number and
    // has nothing to take out.
    read.serial = nextSerial++;
    context.loadSerial = read.serial;
    if (kind == HeaderKind::kCharacterSheet) {
        // Set before the reading starts, so that the cleanup knows the kind of file even if that
        // read fails.
        read.carriesSheet = true;
        if (!readCharacterSheetAsDataSheet(read, replay))
            return false;
    } else if (!readDataSheetBody(read)) {
        return false;
    }
    return finishRead(read);
}

// Symbols the context's own defines put into the game system's table.
void removeContextDefineSymbols(CharacterSheet& context, GameSystemRecord& gameSystem) {
    // Symbols are looked up by name and missing ones skipped, since compiling may have stopped
    // partway through the defines.
    if (!gameSystem.symbolTable)
        return;
    for (const DataSheetDefine& define : context.defines)
        if (ExprSymbol* symbol = findSymbol(*gameSystem.symbolTable, defineKey(define.name)))
            deleteSymbol(*gameSystem.symbolTable, symbol);
}

void cleanUpFailedRead(DataSheetRead& read) {
    CharacterSheet& context = read.context;
    // Serial 0 means that nothing was added yet. Otherwise the define symbols go first, while the
    // context still lists the defines, and then everything carrying this serial.
    if (context.gameSystem && read.serial != 0) {
        removeContextDefineSymbols(context, *context.gameSystem);
        removeDataSheetFromGameSystem(context.gameSystem, read.serial);
        removeLoadedDataSheetBySerial(*context.gameSystem, read.serial);
    }
    if (&read.gameSystems == &gameSystemList)
        context.gameSystem = nullptr;
    // A failed character sheet read has worked on a sheet record of its own and freed that one
    // itself.
    if (!read.carriesSheet)
        freeCharacterSheetData(context);
}

} // namespace

bool readDataSheet(CharacterSheet& context, KeywordFileContext& file, GameSystemList& gameSystems,
                   int32_t& serial, bool registryLoad, int32_t& level,
                   DataSheetPageFormat* pageFormat) {
    // Each read has a preprocessor of its own, so a read that begins while
    // another is under way leaves the outer one's macros and position alone.
    KeywordCharSource* const savedSource = file.macroSource;
    KeywordFileTarget* const target = file.file;
    ReplayTarget replay(target);
    // No return lies between this and the decrement below, and running out of memory during the
    // read is caught, so the count is restored after a failure too.
    ++nestingCount;
    level = 0;
    DataSheetRead read(context, file, gameSystems, registryLoad, level);
    read.pageFormat = pageFormat;
    // Its messages name this data sheet, not the sheet whose read loads it.
    const MessageCaptionScope caption(read.dataSheetName);
    // Probe and header must see this file's raw bytes, not the output of a preprocessor that an
    // outer read has set.
    file.macroSource = nullptr;
    beginKeywordRead(file, target ? &replay : nullptr);
    bool done = false;
    try {
        done = readWholeDataSheet(read, replay);
    } catch (const std::bad_alloc&) {
        // The flag stays false, so running out of memory goes through the same cleanup as any
        // other failure.
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
    }
    // Handed over after a failure too; it is 0 if the header was not accepted.
    serial = read.serial;
    if (context.symbols)
        destroySymbolTable(std::move(context.symbols));
    if (!done)
        cleanUpFailedRead(read);
    showHourglass(false);
    if (read.view && read.windowOpen)
        read.view->close();
    freeMacroProcessor(read.processor);
    --nestingCount;
    // Until here the file points at the local replay target and at this read's macro source, both
    // of which end with this function.
    file.file = target;
    file.macroSource = savedSource;
    return done;
}

// Empties a game system but leaves its record in place, so pointers to the record stay valid.
void freeGameSystemContents(GameSystemRecord& gameSystem) {
    // Categories first: their indexes point at their items.
    gameSystem.categories.clear();
    gameSystem.rules.reset();
    gameSystem.pendingRuleDefaults.clear();
    gameSystem.optionDefinitions.reset();
    gameSystem.stringDefinitions.clear();
    // The keys come from the define names, so the symbols have to go before the list of defines is
    // cleared, and the table itself goes last.
    if (gameSystem.symbolTable)
        for (const DataSheetDefine& define : gameSystem.defines)
            if (ExprSymbol* symbol = findSymbol(*gameSystem.symbolTable, defineKey(define.name)))
                deleteSymbol(*gameSystem.symbolTable, symbol);
    gameSystem.defines.clear();
    gameSystem.loadedDataSheets.clear();
    if (gameSystem.symbolTable)
        destroySymbolTable(std::move(gameSystem.symbolTable));
}

// Unlike emptying a single system, this drops the records from the list as well, after each has
// released its contents.
void freeAllGameSystems() {
    for (auto& gameSystem : gameSystemList)
        freeGameSystemContents(*gameSystem);
    gameSystemList.clear();
}
