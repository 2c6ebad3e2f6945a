/*
 * Reads and writes the dialog sections of a character sheet as a stream of keywords and operands.
 * Reading runs from readDialogSection into readDialogBody, which offers a keyword to the dialog
 * attributes first and, if they decline it, starts a DialogItemReader for one item; that reader
 * takes the item's operands and then defines its variable in the sheet's symbol table. The items
 * form a linked list in file order, each owning the next. Writing walks the same record through a
 * TokenWriter. Operands without a keyword of their own are known by position alone, so the writer
 * must keep the order in which the reader takes them.
 */
#include "sheetformat/sheet_dialog_format.h"

#include "core/damaged_file.h"
#include "core/host.h"
#include "core/string_ids.h"
#include "expr/expr_errors.h"
#include "expr/symbol_table.h"
#include "keywords/keyword_table.h"
#include "sheet/combo_entries.h"
#include "sheet/dialog_free.h"
#include "sheetformat/sheet_format.h"
#include "sheetformat/sheet_format_io.h"
#include "sheetformat/sheet_list_format.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// A picture bigger than this is refused when the file cannot tell how much
// it still holds.
constexpr int64_t kMaxUnknownPictureBytes = 64 * 1024 * 1024;

// An empty text reads as none.
int readOptionalText(KeywordFileContext& context, ItemText& field) {
    if (!readTextInto(context, field))
        return 0;
    // The button operands that come through here are positional, so an unused one still takes up a
    // token in the file. Resetting the field makes it the same as one that was not given.
    if (field->empty())
        field.reset();
    return 1;
}

// "charset", "pitch" or "fontcolor" of a font; -1 for any other keyword.
int readFontAttribute(KeywordFileContext& context, FontSpec& font, int keyword) {
    // The comparisons give 1 for a good read and 0 for a failed one, which leaves -1 free to say
    // that no operand was consumed.
    switch (keyword) {
    case kKeywordCharset:
        return readInt16(context, font.charSet) == kTokenOk;
    case kKeywordPitch:
        return readInt16(context, font.pitchAndFamily) == kTokenOk;
    case kKeywordFontcolor:
        return readColor(context, font.color);
    default:
        return -1;
    }
}

// The layout is a count, then for each entry its attributes closed by an "end", then one more
// "end" for the list. A count of 2 therefore needs three "end" words in all.
int readFontList(KeywordFileContext& context, SheetDialogRecord& dialog) {
    int16_t count = 0;
    if (readInt16(context, count) != kTokenOk || count < 0)
        return 0;
    // A second "fontlist" in the same dialog replaces the first instead of adding to it.
    dialog.fontList.clear();
    std::string word;
    for (int i = 0; i < count; ++i) {
        DialogFontEntry entry;
        for (;;) {
            const int keyword = nextSheetKeyword(context, word);
            // An entry closed at once is still stored, with the default FontSpec, so that later
            // entries keep their positions in the list.
            if (keyword == kKeywordEnd)
                break;
            if (keyword == kTokenEndOfFile || keyword == kTokenReadFailed)
                return 0;
            const int result = keyword == kKeywordFont
                                   ? readFontFace(context, entry.spec)
                                   : readFontAttribute(context, entry.spec, keyword);
            if (result == 0)
                return 0;
            // An unknown word is reported but does not stop the reading. Operands that belong to
            // it are then taken as keywords in the next rounds.
            if (result < 0)
                showMessage("Unknown keyword in dialog item font list: %s", word.c_str());
        }
        dialog.fontList.push_back(std::move(entry));
    }
    // This ties the count to the contents: if the count says 1 but two entries follow, the token
    // found here is the start of the second entry and the section fails.
    if (nextSheetKeyword(context, word) != kKeywordEnd) {
        showMessage("Missing end for fontlist");
        return 0;
    }
    return 1;
}

// Gives 1 when the attribute was read, 0 when its operands failed and -1 when the keyword is no
// dialog attribute. The caller compares with exactly 1, so a reader returned from here must not
// signal success with another value, or its keyword would be taken for an item.
int readDialogAttribute(CharacterSheet& sheet, KeywordFileContext& context,
                        SheetDialogRecord& dialog, int keyword) {
    switch (keyword) {
    case kKeywordLoc:
        // Positions are converted from the file's resolution to the screen's while they are read.
        // The file's resolution must therefore already be in the sheet when the dialog section
        // starts.
        return readScaledInt16(context, dialog.x, sheet.filePixelsPerInchX,
                               screenPixelsPerInchX()) == kTokenOk &&
               readScaledInt16(context, dialog.y, sheet.filePixelsPerInchY,
                               screenPixelsPerInchY()) == kTokenOk;
    case kKeywordOpen:
        dialog.flags |= kDialogWindowOpen;
        return 1;
    case kKeywordFont:
        return readFontFace(context, dialog.font.spec);
    case kKeywordCharset:
    case kKeywordPitch:
    case kKeywordFontcolor:
        return readFontAttribute(context, dialog.font.spec, keyword);
    case kKeywordFontlist:
        return readFontList(context, dialog);
    case kKeywordMenuchar:
        return readFixedString(context, dialog.menuChar, 2);
    case kKeywordCheckexp:
        return readTextInto(context, dialog.checkExp);
    case kKeywordCheckmsg:
        return readTextInto(context, dialog.checkMsg);
    case kKeywordDefcheckexp:
        return readTextInto(context, dialog.defCheckExp);
    case kKeywordDefcheckmsg:
        return readTextInto(context, dialog.defCheckMsg);
    case kKeywordSkin:
        return readTextInto(context, dialog.skinFile);
    case kKeywordBgcolor:
        // The flag, not the colour value, records that a background was given, so a colour of 0
        // remains a real choice and is written out again.
        dialog.flags |= kDialogBackColor;
        return readColor(context, dialog.backColor);
    case kKeywordHelp:
        return readTextInto(context, dialog.help);
    default:
        return -1;
    }
}

// Reads one dialog item and is made anew for the next one. It holds references to the sheet, the
// context and the dialog, so it must not outlive them. The private methods follow the token order
// of the file and rely on read() to call them in that order.
class DialogItemReader {
  public:
    DialogItemReader(CharacterSheet& sheet, KeywordFileContext& context, SheetDialogRecord& dialog,
                     int32_t serial)
        : sheet_(sheet), context_(context), dialog_(dialog), serial_(serial) {}

    // Reads one item whose first keyword (kind or "begin") was read.
    bool read(int keyword, DialogItem& item);

  private:
    bool readPlacement(DialogItem& item);
    bool readKindOperands(DialogItem& item);
    bool readEditVarOperands(DialogItem& item);
    bool readComboOperands(DialogItem& item);
    bool readPicture(DialogItem& item);
    bool readDispBm(DialogItem& item);
    bool readExtensions(DialogItem& item);
    bool defineItemVariable(DialogItem& item);
    bool define(DialogItem& item, const std::string& formula);

    CharacterSheet& sheet_;
    KeywordFileContext& context_;
    SheetDialogRecord& dialog_;
    // Needed just for list items, whose nested section takes it as an argument.
    int32_t serial_;
    // Holds the word of the latest nextSheetKeyword call. The next call overwrites it, so a name
    // found here has to be copied into the item first.
    std::string word_;
};

// The file order is x, y, width, height, and the && chain keeps it and stops at the first failure.
// Horizontal values use the X resolution and vertical ones the Y resolution.
bool DialogItemReader::readPlacement(DialogItem& item) {
    const int fileX = sheet_.filePixelsPerInchX;
    const int fileY = sheet_.filePixelsPerInchY;
    return readScaledInt16(context_, item.x, fileX, screenPixelsPerInchX()) == kTokenOk &&
           readScaledInt16(context_, item.y, fileY, screenPixelsPerInchY()) == kTokenOk &&
           readScaledInt16(context_, item.width, fileX, screenPixelsPerInchX()) == kTokenOk &&
           readScaledInt16(context_, item.height, fileY, screenPixelsPerInchY()) == kTokenOk;
}

// The attributes may come in any order and may be missing, but the name has to be last because it
// is what ends the loop.
bool DialogItemReader::readEditVarOperands(DialogItem& item) {
    for (;;) {
        const int keyword = nextSheetKeyword(context_, word_);
        switch (keyword) {
        case kKeywordCheckexp:
            if (!readTextInto(context_, item.checkExp))
                return false;
            break;
        case kKeywordCheckmsg:
            if (!readTextInto(context_, item.checkMsg))
                return false;
            break;
        case kKeywordDefault:
            if (!readTextInto(context_, item.defaultText))
                return false;
            break;
        case kKeywordForceconst:
            item.itemFlags |= kDlgItemForceConst;
            break;
        case kKeywordFormat:
            if (!readTextInto(context_, item.displayFormat))
                return false;
            break;
        case kKeywordFormula:
            if (!readTextInto(context_, item.inputFormula))
                return false;
            break;
        case kKeywordNoborder:
            item.itemFlags |= kDlgItemNoBorder;
            break;
        default:
            // The first word that is no attribute is the variable name.
            if (keyword == kTokenEndOfFile || keyword == kTokenReadFailed ||
                (keyword < 0 && keyword != kTokenNotKeyword))
                return false;
            // A word that is a keyword elsewhere in the format also ends up here, so a variable
            // called "list" is read as a name.
            item.name = word_;
            return true;
        }
    }
}

// The sort keyword is optional and shares its place with the name. Without it, the token just read
// is already the name; with it, the name is the next text.
bool DialogItemReader::readComboOperands(DialogItem& item) {
    const int keyword = nextSheetKeyword(context_, word_);
    if (keyword == kKeywordSort) {
        item.itemFlags |= kDlgItemSorted;
        if (!readTextInto(context_, item.name))
            return false;
    } else if (keyword == kTokenNotKeyword || keyword > 0) {
        item.name = word_;
    } else {
        return false;
    }
    // For a combo box the item's text slot carries the number of the selected entry: "2" gives 2,
    // and a text that does not start with a number gives 0. The text is then cleared, as it is no
    // caption.
    item.selectedEntry = std::atoi(textOrEmpty(item.text).c_str());
    item.text.reset();
    return readTextInto(context_, item.comboEntries);
}

// A picture item carries its variable name in the text slot, followed by a byte count and that
// many raw bytes.
bool DialogItemReader::readPicture(DialogItem& item) {
    item.name = std::move(item.text);
    item.text.reset();
    int32_t count = 0;
    if (readInt32(context_, count) != kTokenOk || count < 0)
        return false;
    // A size of 0 is valid and means that the item has no picture; no raw bytes follow.
    if (count == 0)
        return true;
    // Never trust a size from the file beyond what the file still holds.
    const int64_t buffered = std::max(0, context_.count - context_.position);
    // A negative value means that the length cannot be told, either because there is no file
    // behind the context or because the file does not know.
    const int64_t remaining = context_.file ? context_.file->remaining() : -1;
    // With 4096 bytes buffered and 10000 left in the file, a count up to 14096 passes and 20000 is
    // refused before any memory is requested. The fixed limit applies only when the remaining
    // length is unknown.
    const int64_t available = remaining < 0 ? kMaxUnknownPictureBytes : buffered + remaining;
    if (count > available)
        return false;
    try {
        item.picture.bytes.resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        showMessage("Can't allocate memory for picture");
        return false;
    }
    if (readRawBytes(context_, item.picture.bytes.data(), item.picture.bytes.size()) != kTokenOk)
        return false;
    // This has to follow the raw read, since until then the buffer holds nothing but the zeros
    // from resize.
    readPictureInfo(item.picture);
    return true;
}

// The operands are the name, a count and that many picture names. The list grows one name at a
// time as the file delivers them, so a large count in a short file ends in a failed read and not
// in a large allocation.
bool DialogItemReader::readDispBm(DialogItem& item) {
    int16_t count = 0;
    if (!readTextInto(context_, item.name) || readInt16(context_, count) != kTokenOk || count < 0)
        return false;
    for (int i = 0; i < count; ++i) {
        std::string name;
        if (!readAllocatedString(context_, name))
            return false;
        item.pictureNames.push_back(std::move(name));
    }
    return true;
}

// Takes the operands that follow the placement, and the alignment where there is one. Their number
// and order depend on the kind, and writeKindOperands must produce the same sequence.
bool DialogItemReader::readKindOperands(DialogItem& item) {
    switch (item.kind) {
    case kDlgItemList: {
        // For a list the text slot holds the name. The reset is needed because a move alone does
        // not promise to leave the text absent.
        item.name = std::move(item.text);
        item.text.reset();
        if (nextSheetKeyword(context_, word_) != kKeywordList)
            return false;
        item.list = std::make_unique<SheetListRecord>();
        return readListSection(sheet_, context_, *item.list, serial_);
    }
    case kDlgItemFormula:
    case kDlgItemEditText:
        return readTextInto(context_, item.name);
    // These two consist of text and placement alone, so there is nothing more to take from the
    // stream.
    case kDlgItemText:
    case kDlgItemGroupBox:
        return true;
    case kDlgItemCheckbox:
        return readTextInto(context_, item.name) &&
               readInt16(context_, item.checkState) == kTokenOk;
    case kDlgItemEditVar:
        return readEditVarOperands(item);
    case kDlgItemComboBox:
        return readComboOperands(item);
    case kDlgItemPicture:
        return readPicture(item);
    case kDlgItemButton:
        return readTextInto(context_, item.name) && readOptionalText(context_, item.script) &&
               readOptionalText(context_, item.bitmapFile) &&
               readOptionalText(context_, item.pressedBitmapFile);
    case kDlgItemDispBm:
        return readDispBm(item);
    // Reached when isDialogItemKind accepts a kind that has no case above, so a new kind needs an
    // entry in both places.
    default:
        showMessage("Bad case (%d) reading dialog field definition", item.kind);
        return false;
    }
}

// Runs for items opened with "begin" and consumes everything up to their own "end". Without that,
// the item's "end" would be taken by readDialogBody as the end of the dialog.
bool DialogItemReader::readExtensions(DialogItem& item) {
    for (;;) {
        const int keyword = nextSheetKeyword(context_, word_);
        switch (keyword) {
        case kKeywordEnd:
            return true;
        case kKeywordNoborder:
            item.itemFlags |= kDlgItemNoBorder;
            break;
        case kKeywordTransparent:
            item.itemFlags |= kDlgItemTransparent;
            break;
        case kKeywordScript:
            if (!readTextInto(context_, item.script))
                return false;
            break;
        case kKeywordFontindex:
            if (readInt16(context_, item.fontIndex) != kTokenOk)
                return false;
            break;
        case kKeywordFontexp:
            if (!readTextInto(context_, item.fontExp))
                return false;
            break;
        case kKeywordBgcolor:
            item.itemFlags |= kDlgItemBackColor;
            if (!readColor(context_, item.backColor))
                return false;
            break;
        default:
            // A failed read stays silent here, but the end of the file does give the message,
            // because an item opened with "begin" must be closed.
            if (keyword != kTokenReadFailed)
                showMessage("Unexpected keyword reading dialog item: %d", keyword);
            return false;
        }
    }
}

// Creates the variable under the item's name and keeps the pointer in the item. A null result
// makes the whole item fail, and the message carries the expression layer's own reason.
bool DialogItemReader::define(DialogItem& item, const std::string& formula) {
    item.variable =
        defineVariable(*sheet_.symbols, textOrEmpty(item.name), formula, nullptr, nullptr, nullptr);
    if (item.variable)
        return true;
    const std::string error = exprErrorText();
    showMessage("Can't define %s: %s", textOrEmpty(item.name).c_str(), error.c_str());
    return false;
}

// Picks the formula by kind: the text for formulas and edit variables, the check state, the value
// of the selected combo entry, or "0" for a button. It depends on the operands and so must run
// after they are read.
bool DialogItemReader::defineItemVariable(DialogItem& item) {
    // Without a symbol table the item is still accepted, and its variable is simply left as it
    // was.
    if (!sheet_.symbols)
        return true;
    switch (item.kind) {
    case kDlgItemList:
        // The variable comes with the list record read earlier, so the item takes over that
        // pointer instead of defining a second one.
        item.variable = item.list->variable;
        return true;
    case kDlgItemFormula:
    case kDlgItemDispBm:
        return define(item, textOrEmpty(item.text));
    case kDlgItemCheckbox:
        return define(item, std::to_string(item.checkState));
    case kDlgItemEditVar: {
        if (!define(item, textOrEmpty(item.text)))
            return false;
        // A forced constant keeps its value and not its formula: the variable is evaluated once
        // after its definition and the result replaces the text, which is also what gets saved. If
        // the evaluation fails, the text stays as read.
        if (item.hasFlag(kDlgItemForceConst)) {
            ExprValue value;
            if (getVariableValue(item.variable, value) == 0) {
                std::string text;
                formatValueToString(value, text);
                item.text = text;
            }
        }
        return true;
    }
    case kDlgItemComboBox: {
        // When the selected number yields no entry value, the variable is defined as "0" so that
        // the item still loads.
        const auto value = getComboEntryValue(textOrEmpty(item.comboEntries), item.selectedEntry);
        return define(item, value.value_or("0"));
    }
    case kDlgItemButton:
        return define(item, "0");
    default:
        return true;
    }
}

// The sequence is an optional "begin", the kind, the text, the placement, an alignment for two of
// the kinds, the operands of the kind and, after "begin", the extensions. On failure the item may
// be half filled, and the caller has to free it.
bool DialogItemReader::read(int keyword, DialogItem& item) {
    const bool extended = keyword == kKeywordBegin;
    if (extended)
        keyword = nextSheetKeyword(context_, word_);
    // The end of the file (or a failed read) is no kind: the dialog says
    // where its reading stopped.
    if (keyword == kTokenEndOfFile || keyword == kTokenReadFailed)
        return false;
    if (!isDialogItemKind(keyword)) {
        showMessage("Unexpected keyword: %d", keyword);
        return false;
    }
    // The keyword number itself serves as the kind, and the writer sends it back as a keyword. The
    // kDlgItem constants must therefore stay equal to the keyword numbers.
    item.kind = keyword;
    item.sheet = &sheet_;
    item.dialog = &dialog_;
    // The text is read before its meaning is settled; list, picture and combo items move or
    // convert it later in their operand readers.
    if (!readTextInto(context_, item.text) || !readPlacement(item))
        return false;
    if (item.kind == kDlgItemText || item.kind == kDlgItemFormula) {
        const int alignment = nextSheetKeyword(context_, word_);
        if (alignment == kTokenEndOfFile || alignment == kTokenReadFailed)
            return false;
        if (alignment != kAlignLeft && alignment != kAlignRight && alignment != kAlignCenter) {
            showMessage("Bad case (%d) reading dialog field definition", alignment);
            return false;
        }
        item.alignment = alignment;
    }
    if (!readKindOperands(item) || (extended && !readExtensions(item)))
        return false;
    return defineItemVariable(item);
}

// Returns 1 at the closing "end" and also at the end of the file, else 0. The word belongs to the
// caller, so that the last token is still at hand for its message.
int readDialogBody(CharacterSheet& sheet, KeywordFileContext& context, SheetDialogRecord& dialog,
                   int32_t serial, std::string& word) {
    if (!readFixedString(context, dialog.name, kDialogNameSize) ||
        readScaledInt16(context, dialog.clientWidth, sheet.filePixelsPerInchX,
                        screenPixelsPerInchX()) != kTokenOk ||
        readScaledInt16(context, dialog.clientHeight, sheet.filePixelsPerInchY,
                        screenPixelsPerInchY()) != kTokenOk)
        return 0;
    dialog.sheet = &sheet;
    dialog.flags |= kDialogReadOrAdded;
    // Points at the slot for the next item: first the head of the list, later the next field of
    // the last item. Appending thus keeps file order without walking the list.
    std::unique_ptr<DialogItem>* tail = &dialog.firstItem;
    int index = 0;
    for (;;) {
        const int keyword = nextSheetKeyword(context, word);
        if (keyword == kKeywordEnd || keyword == kTokenEndOfFile)
            return 1;
        // A word that is no keyword at all cannot start an item, so it ends the reading here.
        if (keyword == kTokenReadFailed || keyword == kTokenNotKeyword)
            return 0;
        // Attributes are tried first. A result of -1 has consumed nothing, so the same keyword can
        // go on to the item reader.
        const int result = readDialogAttribute(sheet, context, dialog, keyword);
        if (result == 0)
            return 0;
        if (result == 1)
            continue;
        auto item = std::make_unique<DialogItem>();
        item->index = index;
        // The failed item is not yet linked into the dialog, so freeing the dialog record would
        // miss it. It is freed here together with the symbol table it may have a variable in.
        if (!DialogItemReader(sheet, context, dialog, serial).read(keyword, *item)) {
            freeDialogItem(sheet.symbols.get(), std::move(item));
            return 0;
        }
        *tail = std::move(item);
        tail = &(*tail)->next;
        ++index;
    }
}

} // namespace

bool readDialogSection(CharacterSheet& sheet, KeywordFileContext& context,
                       SheetDialogRecord& dialog, int32_t serial) {
    std::string word;
    // Must be set before the first read, since it decides later whether some inner reader has
    // already told the user about the failure.
    const MessageMark messagesBefore;
    try {
        if (readDialogBody(sheet, context, dialog, serial, word))
            return true;
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
    }
    // A failure reported inside (an item, a list, the token layer) is not
    // reported again.
    if (messagesBefore.nothingSince())
        showDamage("Error reading dialog definition %s (%s)", dialog.name.c_str(), word.c_str());
    // Comes after the message, which still needs the dialog's name from the record.
    freeDialogRecord(sheet.symbols.get(), dialog);
    return false;
}

namespace {

// Leaves out pitch and colour when they are 0. It writes no closing "end", because the dialog's
// own font has none; the font list adds one per entry.
void writeFont(TokenWriter& out, const FontSpec& font) {
    out.keyword(kKeywordFont)
        .string(font.face)
        .int16(font.sizeAndStyle)
        .keywordInt16(kKeywordCharset, font.charSet);
    if (font.pitchAndFamily != 0)
        out.keywordInt16(kKeywordPitch, font.pitchAndFamily);
    if (font.color != 0)
        out.keywordInt32(kKeywordFontcolor, static_cast<int32_t>(font.color));
}

// Decides whether the item needs the "begin" form. It must cover everything the extended block in
// writeDialogItem can write, or a setting would be lost on saving. A button's script does not
// count, as it is one of the positional operands.
bool hasExtensions(const DialogItem& item) {
    return item.hasFlag(kDlgItemNoBorder) || item.hasFlag(kDlgItemTransparent) ||
           (hasText(item.script) && item.kind != kDlgItemButton) || item.fontIndex != 0 ||
           hasText(item.fontExp) || item.hasFlag(kDlgItemBackColor);
}

void writeKindOperands(KeywordFileContext& context, TokenWriter& out, const DialogItem& item) {
    switch (item.kind) {
    case kDlgItemList:
        if (item.list)
            out.run([&] { return writeListSection(context, *item.list); });
        break;
    case kDlgItemFormula:
    case kDlgItemEditText:
        out.string(item.name);
        break;
    case kDlgItemCheckbox:
        out.string(item.name).int16(item.checkState);
        break;
    case kDlgItemEditVar:
        // The name goes last because the reader takes the first word that is no attribute as the
        // name.
        out.keywordText(kKeywordCheckexp, item.checkExp)
            .keywordText(kKeywordCheckmsg, item.checkMsg)
            .keywordText(kKeywordDefault, item.defaultText)
            .flag(kKeywordForceconst, item.hasFlag(kDlgItemForceConst))
            .keywordText(kKeywordFormat, item.displayFormat)
            .keywordText(kKeywordFormula, item.inputFormula)
            .string(item.name);
        break;
    case kDlgItemComboBox:
        out.flag(kKeywordSort, item.hasFlag(kDlgItemSorted))
            .string(item.name)
            .string(item.comboEntries);
        break;
    case kDlgItemPicture:
        // The size is written even when it is 0, since the reader expects a count before it
        // decides whether raw bytes follow.
        out.int32(static_cast<int32_t>(item.picture.bytes.size()));
        if (item.picture.hasPicture())
            out.run([&] {
                return writeRawBytes(context, item.picture.bytes.data(), item.picture.bytes.size());
            });
        break;
    case kDlgItemButton:
        out.string(item.name)
            .string(item.script)
            .string(item.bitmapFile)
            .string(item.pressedBitmapFile);
        break;
    case kDlgItemDispBm:
        out.string(item.name).int16(static_cast<int>(item.pictureNames.size()));
        for (const std::string& name : item.pictureNames)
            out.string(name);
        break;
    default:
        break;
    }
}

int writeDialogItem(KeywordFileContext& context, const DialogItem& item) {
    // Tested before the first token goes out, so a refused item leaves nothing half written.
    if (!isDialogItemKind(item.kind) ||
        (item.kind == kDlgItemDispBm && item.pictureNames.size() > kMaxDispBmPictures)) {
        showMessageId(kMessageStop, IDS_INTERNAL_ERROR, "Fileio", __LINE__);
        return kTokenWriteError;
    }
    TokenWriter out(context);
    const bool extended = hasExtensions(item);
    out.flag(kKeywordBegin, extended).keyword(item.kind);
    switch (item.kind) {
    // The text slot is filled by kind, the reverse of what the operand readers do: the name for
    // lists and pictures, and the entry number for combo boxes, so entry 2 is written as the text
    // "2".
    case kDlgItemList:
    case kDlgItemPicture:
        out.string(item.name);
        break;
    case kDlgItemComboBox:
        out.string(std::to_string(item.selectedEntry));
        break;
    default:
        out.string(item.text);
        break;
    }
    // Written as they stand in memory, without scaling. They read back correctly if the sheet's
    // stored resolution is the one these pixels belong to.
    out.int16(item.x).int16(item.y).int16(item.width).int16(item.height);
    if (item.kind == kDlgItemText || item.kind == kDlgItemFormula)
        out.keyword(item.alignment);
    writeKindOperands(context, out, item);
    if (extended) {
        out.flag(kKeywordNoborder, item.hasFlag(kDlgItemNoBorder))
            .flag(kKeywordTransparent, item.hasFlag(kDlgItemTransparent));
        if (item.kind != kDlgItemButton)
            out.keywordText(kKeywordScript, item.script);
        if (item.fontIndex != 0)
            out.keywordInt16(kKeywordFontindex, item.fontIndex);
        out.keywordText(kKeywordFontexp, item.fontExp);
        if (item.hasFlag(kDlgItemBackColor))
            out.keywordInt32(kKeywordBgcolor, static_cast<int32_t>(item.backColor));
        // Pairs with the "begin" above; both depend on the same flag, so an item never gets one
        // without the other.
        out.keyword(kKeywordEnd);
    }
    return out.lineEnd().status();
}

} // namespace

// Writes the "dialog" keyword as well, which the reading side consumes before it calls
// readDialogSection. Name, width and height follow at once because they are positional; the
// remaining settings carry keywords.
int writeDialogSection(KeywordFileContext& context, const SheetDialogRecord& dialog) {
    TokenWriter out(context);
    out.lineEnd()
        .keyword(kKeywordDialog)
        .string(dialog.name)
        .int16(dialog.clientWidth)
        .int16(dialog.clientHeight)
        .lineEnd()
        .keyword(kKeywordLoc)
        .int16(dialog.x)
        .int16(dialog.y)
        .lineEnd()
        .flag(kKeywordOpen, (dialog.flags & kDialogWindowOpen) != 0);
    // A size of 0 means that the dialog has no font of its own, and the whole font line is left
    // out.
    if (dialog.font.spec.sizeAndStyle > 0) {
        writeFont(out, dialog.font.spec);
        out.lineEnd();
    }
    if (!dialog.fontList.empty()) {
        if (dialog.fontList.size() > kMaxDialogFonts) {
            showMessageId(kMessageStop, IDS_INTERNAL_ERROR, "Fileio", __LINE__);
            return kTokenWriteError;
        }
        // The count must equal the number of entries written, each with its own "end", and the
        // list then needs one more, as readFontList checks.
        out.keywordInt16(kKeywordFontlist, static_cast<int>(dialog.fontList.size()));
        for (const DialogFontEntry& entry : dialog.fontList) {
            writeFont(out, entry.spec);
            out.keyword(kKeywordEnd);
        }
        out.keyword(kKeywordEnd).lineEnd();
    }
    out.keywordText(kKeywordMenuchar, dialog.menuChar)
        .keywordText(kKeywordCheckexp, dialog.checkExp)
        .keywordText(kKeywordCheckmsg, dialog.checkMsg)
        .keywordText(kKeywordDefcheckexp, dialog.defCheckExp)
        .keywordText(kKeywordDefcheckmsg, dialog.defCheckMsg)
        .keywordText(kKeywordSkin, dialog.skinFile);
    if (dialog.flags & kDialogBackColor)
        out.keywordInt32(kKeywordBgcolor, static_cast<int32_t>(dialog.backColor));
    out.keywordText(kKeywordHelp, dialog.help).lineEnd();
    // Items go out in list order. Their index is not stored; the next read numbers them again from
    // 0 in this same order.
    for (const DialogItem* item = dialog.firstItem.get(); item; item = item->next.get())
        out.run([&] { return writeDialogItem(context, *item); });
    return out.keyword(kKeywordEnd).lineEnd().status();
}
