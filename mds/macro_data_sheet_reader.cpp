// Reading a whole macro data sheet: its header, the top-level $$ lines, the
// categories (whose nodes read themselves), defines and options.

#include "core/damaged_file.h"
#include "core/text_compare.h"
#include "datasheets/data_sheet_format.h"
#include "keywords/keyword_raw_bytes.h"
#include "keywords/keyword_table.h"
#include "mds/macro_data_sheet.h"
#include "mds/mds_document.h"
#include "mds/mds_reading.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheetformat/sheet_format.h"
#include "sheetformat/sheet_format_io.h"

#include <new>
#include <optional>
#include <unordered_set>

namespace {

using MdsNameSet = std::unordered_set<std::string, TextNoCaseHash, TextNoCaseEqual>;

class DocumentReader {
  public:
    DocumentReader(MacroDataSheet& document, KeywordFileContext& context, bool merge,
                   MdsCallBinder* binder)
        : in_(document, context, merge), document_(document), context_(context),
          scanEarly_(binder && !merge) {
        in_.binder = binder;
    }

    // Every keyword up to the last "end"; throws the code of a failure.
    void readKeywords();
    // The failure's message: a damaged file names the file (MessageCaptionScope)
    // with the error icon; a merge that does not fit, the exclamation icon.
    void showFailure(int code) const;
    // What the file's "define" section held, for the document.
    std::vector<DataSheetDefine>& definesRead() { return defineHolder_.defines; }
    // The $$macro blocks this read added to the document's local macros.
    const std::string& macroTextAdded() const { return macroTextAdded_; }
    // Whether every $$macro block read is known to the processor already.
    bool macrosScannedEarly() const { return scanEarly_; }
    // Takes the macros of the blocks scanned early out of the processor
    // again; the blocks are scanned after the read, when it succeeds.
    void giveUpEarlyMacros();
    void orderFolders() { orderFolderChildren(in_); }

  private:
    std::string readString();
    int32_t readInteger();
    // Stored only when the file fills the document.
    void keep(std::string& field) {
        std::string value = readString();
        if (!in_.merge)
            field = std::move(value);
    }
    void readGameSystem();
    void readLevel();
    void readPageInfo();
    void readDataFiles();
    void readDollarLine(const std::string& word);
    void readMacroDefine();
    void readInclude();
    void readMacroBlock();
    void scanMacroBlockEarly(const std::string& block);

    MdsReader in_;
    MacroDataSheet& document_;
    KeywordFileContext& context_;
    // Collects the "define" section as the section reader expects.
    CharacterSheet defineHolder_;
    std::unique_ptr<MdsNameSet> defineNames_;
    std::unique_ptr<MdsNameSet> includeNames_;
    std::string fileGameSystem_;
    int32_t fileLevel_ = 0;
    std::string macroTextAdded_;
    // A file's own macros are known only after the whole file is read, so
    // that a damaged file adds none. For the calls to be bound as they are
    // read, a block that only defines a macro is scanned as soon as it is
    // read, quietly, while that makes no difference: the scans are undone
    // and left to the end when a block fails or does more, when an include
    // follows (its macros come before the blocks'), or when the read fails.
    bool scanEarly_;
    std::size_t earlyMacroCount_ = 0;
};

bool isMacroBlockBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isMacroBlockNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// "$$macro name(a, b) {{body}}" with plain names and blanks before the body:
// scanning it only defines the macro or shows why it cannot.
bool isPlainMacroDefinition(std::string_view block) {
    std::size_t at = std::string_view("$$macro ").size();
    const auto skipBlanks = [&] {
        while (at < block.size() && isMacroBlockBlank(block[at]))
            ++at;
    };
    const auto skipName = [&] {
        const std::size_t start = at;
        while (at < block.size() && isMacroBlockNameChar(block[at]))
            ++at;
        return at > start;
    };
    skipBlanks();
    if (!skipName())
        return false;
    skipBlanks();
    if (at >= block.size() || block[at++] != '(')
        return false;
    skipBlanks();
    if (at < block.size() && block[at] != ')') {
        for (;;) {
            if (!skipName())
                return false;
            skipBlanks();
            if (at >= block.size() || block[at] != ',')
                break;
            ++at;
            skipBlanks();
        }
    }
    if (at >= block.size() || block[at++] != ')')
        return false;
    skipBlanks();
    return block.substr(at, 2) == "{{";
}

std::unique_ptr<MdsNameSet> mdsNamesOf(const std::vector<std::string>& names) {
    return std::make_unique<MdsNameSet>(names.begin(), names.end());
}

std::string DocumentReader::readString() {
    std::string text;
    checkToken(readStringValue(context_, text));
    return text;
}

int32_t DocumentReader::readInteger() {
    int32_t value = 0;
    checkToken(readInt32(context_, value));
    return value;
}

void DocumentReader::readGameSystem() {
    std::string name = readString();
    if (in_.merge) {
        if (!equalTextNoCase(name, document_.gameSystemName)) {
            fileGameSystem_ = std::move(name);
            throwIo(kIoGameSystemMismatch);
        }
        return;
    }
    document_.gameSystem = findOrAddGameSystem(name, gameSystemList);
    if (!document_.gameSystem)
        throwIo(kIoOutOfMemory);
    document_.gameSystemName = std::move(name);
}

void DocumentReader::readLevel() {
    const int32_t level = readInteger();
    if (!in_.merge) {
        document_.level = level;
    } else if (document_.level != 0 && document_.level != level) {
        fileLevel_ = level;
        throwIo(kIoLevelMismatch);
    }
}

void DocumentReader::readPageInfo() {
    for (;;) {
        std::string word;
        const int keyword = nextSheetKeyword(context_, word);
        if (keyword == kKeywordEnd)
            return;
        checkToken(keyword < 0 && keyword != kTokenNotKeyword ? keyword : kTokenOk);
        if (keyword == kKeywordFacename) {
            keep(document_.faceName);
        } else if (keyword == kKeywordPointsize || keyword == kKeywordPitch) {
            const auto value = static_cast<int16_t>(readInteger());
            if (!in_.merge)
                (keyword == kKeywordPitch ? document_.pitch : document_.pointSize) = value;
        }
    }
}

void DocumentReader::readDataFiles() {
    for (;;) {
        std::string name = readString();
        if (equalTextNoCase(name, "end"))
            return;
        document_.dataFileNames.push_back(std::move(name));
    }
}

void DocumentReader::readMacroDefine() {
    MdsDefine define{readString(), {}};
    // A name that ended its line (or began a comment) has no value.
    const int ending = context_.terminator;
    if (ending != kTokenEndOfLine && ending != kTokenEndOfFile && ending != '#') {
        int c = takeRawByte(context_);
        while (c == ' ' || c == '\t')
            c = takeRawByte(context_);
        while (c >= 0 && c != '\r' && c != '\n') {
            define.value += static_cast<char>(c);
            c = takeRawByte(context_);
        }
    }
    if (!defineNames_) {
        defineNames_ = std::make_unique<MdsNameSet>();
        for (const MdsDefine& known : document_.macroDefines)
            defineNames_->insert(known.name);
    }
    const bool known = !defineNames_->insert(define.name).second;
    if (in_.merge && known)
        return;
    document_.macroDefines.push_back(std::move(define));
}

void DocumentReader::readInclude() {
    std::string name = readString();
    if (!includeNames_)
        includeNames_ = mdsNamesOf(document_.includeNames);
    if (!includeNames_->insert(name).second)
        return;
    document_.includeNames.push_back(name);
    if (earlyMacroCount_ > 0)
        giveUpEarlyMacros();
    includeMacroFile(document_, name);
}

void DocumentReader::readMacroBlock() {
    std::string block = "$$macro ";
    int previous = -1;
    for (;;) {
        const int c = takeRawByte(context_);
        if (c < 0)
            throwIo(kIoUnclosedMacro);
        block += static_cast<char>(c);
        if (c == '}' && previous == '}')
            break;
        previous = c;
    }
    // A merge keeps the document's own macro of a name, as it keeps its
    // defines: the document's macros are known already, and defining one
    // again would be an error now and in every later read of the saved file.
    if (in_.merge && findMacro(document_.macros, definedMacroName(block)))
        return;
    for (std::string* text : {&document_.localMacroText, &macroTextAdded_}) {
        if (!text->empty())
            *text += "\r\n\r\n";
        *text += block;
    }
    if (scanEarly_)
        scanMacroBlockEarly(block);
}

void DocumentReader::scanMacroBlockEarly(const std::string& block) {
    MacroProcessor& processor = document_.macros;
    const std::size_t known = processor.macros.size();
    bool defined = false;
    if (isPlainMacroDefinition(block)) {
        const MessageMark before;
        {
            const MessageSuppression quiet;
            scanMacroText(document_, processor, block);
        }
        defined =
            before.nothingSince() && !processor.failed && processor.macros.size() == known + 1;
    }
    if (defined)
        ++earlyMacroCount_;
    else
        giveUpEarlyMacros();
}

void DocumentReader::giveUpEarlyMacros() {
    if (!scanEarly_)
        return;
    scanEarly_ = false;
    // Nothing else was added since the first early scan: the early macros
    // are the newest.
    document_.macros.macros.removeNewest(earlyMacroCount_);
    earlyMacroCount_ = 0;
    if (in_.binder)
        in_.binder->forgetBindings();
}

void DocumentReader::readDollarLine(const std::string& word) {
    if (word.size() < 2 || word[0] != '$' || word[1] != '$')
        throwIo(kIoUnrecognized);
    const std::string_view directive = std::string_view(word).substr(2);
    if (equalTextNoCase(directive, "define"))
        readMacroDefine();
    else if (equalTextNoCase(directive, "include"))
        readInclude();
    else if (equalTextNoCase(directive, "macro"))
        readMacroBlock();
    else
        throwIo(kIoUnrecognized);
}

void DocumentReader::readKeywords() {
    for (;;) {
        std::string word;
        const int keyword = nextSheetKeyword(context_, word);
        const MessageMark before;
        switch (keyword) {
        case kKeywordEnd:
        case kTokenEndOfFile:
            return;
        case kKeywordGamesystem:
            readGameSystem();
            break;
        case kKeywordTitle:
            keep(document_.title);
            break;
        case kKeywordCopyright:
            keep(document_.copyright);
            break;
        case kKeywordHelp:
            keep(document_.helpFile);
            break;
        case kKeywordLogo:
            keep(document_.logo);
            break;
        case kKeywordVersion: {
            const int32_t version = readInteger();
            if (!in_.merge)
                document_.version = version;
            break;
        }
        case kKeywordLevel:
            readLevel();
            break;
        case kKeywordDefine:
            checkSection(readDefineSection(defineHolder_, context_, 0), before);
            break;
        case kKeywordCat:
            useMdsCategory(in_, readString()).read(in_);
            break;
        case kKeywordOptions:
            checkSection(readOptionTree(context_, document_.options, 0), before);
            break;
        case kKeywordPageinfo:
            readPageInfo();
            break;
        case kKeywordDatafile:
            readDataFiles();
            break;
        case kTokenNotKeyword:
            readDollarLine(word);
            break;
        default:
            checkToken(keyword < 0 ? keyword : kTokenOk);
            throwIo(kIoUnrecognized);
        }
    }
}

void DocumentReader::showFailure(int code) const {
    // The line of the last token, whose line end may have been read with it.
    const int line = currentLineNumber(context_) - (context_.terminator == kTokenEndOfLine ? 1 : 0);
    constexpr unsigned kType = kMessageExclamation;
    switch (code) {
    case kIoReported:
        break;
    case kIoOutOfMemory:
        showMessageCaption(nullptr, "Memory Error", kType, "Out of memory.");
        break;
    case kIoGameSystemMismatch:
        showMessageCaption(nullptr, "Game System Mismatch", kType,
                           "The game system for this data sheet (%s) does not match the game "
                           "system for the data sheet being merged (%s).",
                           document_.gameSystemName.c_str(), fileGameSystem_.c_str());
        break;
    case kIoLevelMismatch:
        showMessageCaption(nullptr, "Level Mismatch", kType,
                           "The level for this data sheet (%d) does not match the level for the "
                           "data sheet being merged (%d).",
                           document_.level, fileLevel_);
        break;
    case kIoReadError:
        showDamage("A read error occurred on line %d of the data sheet.", line);
        break;
    case kIoUnrecognized:
        showDamage("This file contains data that cannot be recognized. There may be an error in "
                   "the data sheet on line %d.",
                   line);
        break;
    case kIoMacroDefinition:
        showDamage("A macro definition was found at line %d. Macro definitions are not allowed "
                   "in .mds files",
                   line);
        break;
    case kIoExtraCharacters:
        showDamage("There are extra characters after a string constant near line %d.", line);
        break;
    case kIoExpectedDollars:
        showDamage("Expected a second dollar sign for macro invocation at line %d. ", line);
        break;
    case kIoUnclosedMacro:
        showDamage("Expected to find }} at end of macro on line %d. ", line);
        break;
    default:
        showDamage("A formatting error occurred on line %d of the data sheet.", line);
        break;
    }
}

bool readMdsHeader(KeywordFileContext& context) {
    std::string header;
    const int status = readStringValue(context, header);
    if (status == kTokenOk && header == kMacroDataSheetHeader)
        return true;
    if (status != kTokenReadFailed)
        showMessageCaption(nullptr, "Unrecognized File Format", kMessageExclamation, "%s",
                           "This file does not appear to be a data sheet.");
    return false;
}

bool readDocument(MacroDataSheet& document, KeywordFileContext& context, bool merge,
                  MdsCallBinder* binder) {
    beginKeywordRead(context, context.file);
    context.binary = false;
    context.macroSource = nullptr;
    context.fileName = document.path;
    if (!readMdsHeader(context))
        return false;
    DocumentReader reader(document, context, merge, binder);
    std::optional<int> failure;
    try {
        reader.readKeywords();
    } catch (IOException code) {
        failure = code;
    } catch (const std::bad_alloc&) {
        failure = kIoOutOfMemory;
    }
    std::vector<DataSheetDefine>& defines = reader.definesRead();
    document.sheetDefines.insert(document.sheetDefines.end(),
                                 std::make_move_iterator(defines.begin()),
                                 std::make_move_iterator(defines.end()));
    reader.orderFolders();
    if (failure) {
        reader.giveUpEarlyMacros();
        reader.showFailure(*failure);
        return false;
    }
    if (!reader.macroTextAdded().empty() && !reader.macrosScannedEarly())
        scanMacroText(document, document.macros, reader.macroTextAdded());
    return true;
}

} // namespace

bool readMacroDataSheet(MacroDataSheet& document, KeywordFileContext& context, bool merge) {
    return readDocument(document, context, merge, nullptr);
}

bool readMacroDataSheetForEditor(MacroDataSheet& document, KeywordFileContext& context,
                                 bool merge) {
    // A read into an empty document binds exactly the calls it reads. Calls
    // that were there before may call the macros the file brings: they are
    // all looked up again.
    const bool empty = document.categories.empty();
    MdsCallBinder binder(document.macros);
    const bool read = readDocument(document, context, merge, empty ? &binder : nullptr);
    addDefineMacroDescription(document.macros);
    if (empty)
        binder.bindRest(document);
    else
        resolveDocumentMacros(document);
    return read;
}
