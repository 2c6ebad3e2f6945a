/*
 * Reads and writes one list section: name, attributes, items and the closing end. readListSection
 * lets readListBody run the keyword loop, which offers each keyword to readListAttribute first and
 * passes what is not an attribute to readItem. Only a list read completely gets its variable
 * defined; after a failure the record is emptied. writeListSection puts out the same keywords,
 * leaving out many attributes that are empty or zero.
 */
#include "sheetformat/sheet_list_format.h"

#include "core/damaged_file.h"
#include "core/host.h"
#include "core/number_text.h"
#include "core/string_ids.h"
#include "expr/symbol_table.h"
#include "keywords/keyword_table.h"
#include "sheetformat/item_keywords.h"
#include "sheetformat/sheet_format.h"
#include "sheetformat/sheet_format_io.h"

#include <new>

namespace {

// One list attribute; -1 when the keyword is none.
int readListAttribute(CharacterSheet& sheet, KeywordFileContext& context, SheetListRecord& list,
                      int keyword) {
    // Three results steer the loop in readListBody: 1 for an attribute read, 0 for a failed read,
    // -1 for a keyword that belongs to an item. The bool results of the helpers turn into 1 or 0.
    switch (keyword) {
    case kKeywordCatname:
        return readFixedString(context, list.category, kListNameSize);
    case kKeywordOpen:
        list.flags |= kListWindowOpen;
        return 1;
    case kKeywordVar:
        // Two operands belong to this keyword, the variable's name and the list's total, and both
        // must be read for it to succeed.
        return readFixedString(context, list.varName, kListNameSize) &&
               readReal(context, list.total) == kTokenOk;
    case kKeywordListprompt:
        return readFixedString(context, list.totalPrompt, kListPromptSize);
    case kKeywordCostprompt:
        return readFixedString(context, list.costPrompt, kListNameSize);
    case kKeywordLevelprompt:
        return readFixedString(context, list.levelPrompt, kListNameSize);
    case kKeywordMenuchar:
        return readFixedString(context, list.menuChar, kListMenuCharSize);
    case kKeywordFont:
        return readFontFace(context, list.font);
    // Must come after the font keyword, since readFontFace sets character set and pitch back to 0.
    case kKeywordCharset:
        return readInt16(context, list.font.charSet) == kTokenOk;
    case kKeywordPitch:
        return readInt16(context, list.font.pitchAndFamily) == kTokenOk;
    case kKeywordFontcolor:
        return readColor(context, list.font.color);
    case kKeywordLoc: {
        const int fileX = sheet.filePixelsPerInchX;
        const int fileY = sheet.filePixelsPerInchY;
        // Here the position comes before the size, unlike in readScaledRect, so that helper cannot
        // be used for lists. Horizontal values scale by the X resolution and vertical ones by the
        // Y resolution.
        return readScaledInt16(context, list.x, fileX, screenPixelsPerInchX()) == kTokenOk &&
               readScaledInt16(context, list.y, fileY, screenPixelsPerInchY()) == kTokenOk &&
               readScaledInt16(context, list.width, fileX, screenPixelsPerInchX()) == kTokenOk &&
               readScaledInt16(context, list.height, fileY, screenPixelsPerInchY()) == kTokenOk;
    }
    case kKeywordMaxitems:
        return readInt16(context, list.maxItems) == kTokenOk;
    case kKeywordCheckexp:
        return readTextInto(context, list.checkExp);
    case kKeywordCheckmsg:
        return readTextInto(context, list.checkMsg);
    case kKeywordDefcheckmsg:
        return readTextInto(context, list.defCheckMsg);
    case kKeywordListheader:
        return readTextInto(context, list.header);
    case kKeywordEditdlg: {
        int16_t mode = 0;
        if (readInt16(context, mode) != kTokenOk)
            return 0;
        // Only the low three bits count: a stored 10 becomes 2.
        list.setEditDlg(mode & 7);
        return 1;
    }
    case kKeywordFormat:
        return readTextInto(context, list.format);
    case kKeywordChangeexp:
        return readTextInto(context, list.changeExp);
    case kKeywordAltformat:
        return readAltFormat(context, list.altFormats);
    case kKeywordHelp:
        return readTextInto(context, list.help);
    default:
        return -1;
    }
}

// The list variable holds the last total until the items are bound.
void defineListVariable(CharacterSheet& sheet, SheetListRecord& list) {
    // Without a symbol table or a variable name there is nothing to define, and the list still
    // counts as read.
    if (!sheet.symbols || list.varName.empty())
        return;
    list.variable = defineVariable(*sheet.symbols, list.varName, formatNumber(list.total), nullptr,
                                   nullptr, nullptr);
    // A failed definition is only shown; the list stays loaded with no variable.
    if (!list.variable)
        showMessage("Error defining %s", list.varName.c_str());
}

int readListBody(CharacterSheet& sheet, KeywordFileContext& context, SheetListRecord& list,
                 int32_t serial) {
    if (!readFixedString(context, list.name, kListNameSize)) {
        showMessage("Couldn't read list name");
        return 0;
    }
    list.sheet = &sheet;
    list.flags |= kListReadOrAdded;
    SharedItemTexts texts;
    ItemReadPlace place;
    // The place and the shared texts live for the whole loop, so all items of this list are read
    // with the same ones.
    place.list = &list;
    place.serial = serial;
    place.texts = &texts;
    std::string word;
    // Taken before the first attribute is read. If any message has appeared since, the general one
    // below is held back.
    const MessageMark messagesBefore;
    int keyword = nextSheetKeyword(context, word);
    for (;;) {
        // The end of the file closes the list in the same way as the end keyword.
        if (keyword == kKeywordEnd || keyword == kTokenEndOfFile)
            break;
        if (keyword == kTokenReadFailed)
            return 0;
        // A word that is no keyword skips the attributes and goes to readItem, with its text in
        // word.
        const int result = keyword > 0 ? readListAttribute(sheet, context, list, keyword) : -1;
        if (result == 0) {
            // Failures reported inside (the token layer's) are not reported again.
            if (messagesBefore.nothingSince())
                showDamage("Error reading list: %s", word.c_str());
            return 0;
        }
        if (result == 1) {
            keyword = nextSheetKeyword(context, word);
            continue;
        }
        // No keyword is fetched after this call, so readItem has to leave the one that follows the
        // item in keyword and word; otherwise the loop would see the same keyword again.
        if (!readItem(sheet, context, keyword, word, place, list.firstItem))
            return 0;
    }
    if (list.totalPrompt.empty())
        list.totalPrompt = "Total";
    return 1;
}

} // namespace

bool readListSection(CharacterSheet& sheet, KeywordFileContext& context, SheetListRecord& list,
                     int32_t serial) {
    try {
        if (readListBody(sheet, context, list, serial)) {
            // Defined only after the body has succeeded, so that no variable is made for a record
            // that is emptied below.
            defineListVariable(sheet, list);
            return true;
        }
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
    }
    // Drops the attributes and items read so far, also after running out of memory, so the caller
    // never sees half a list.
    list = SheetListRecord();
    return false;
}

int writeListSection(KeywordFileContext& context, const SheetListRecord& list) {
    TokenWriter out(context);
    out.lineEnd().keyword(kKeywordList).string(list.name);
    out.keywordText(kKeywordCatname, list.category)
        .flag(kKeywordOpen, (list.flags & kListWindowOpen) != 0)
        .keyword(kKeywordVar)
        .string(list.varName)
        .real(list.total)
        .keywordText(kKeywordListprompt, list.totalPrompt)
        .keywordText(kKeywordCostprompt, list.costPrompt)
        .keywordText(kKeywordLevelprompt, list.levelPrompt)
        .keywordText(kKeywordMenuchar, list.menuChar);
    // A size-and-style word of 0 or less means no font is written, and then character set, pitch
    // and colour are left out too. The font goes first because reading it resets the two that
    // follow.
    if (list.font.sizeAndStyle > 0) {
        out.keyword(kKeywordFont)
            .string(list.font.face)
            .int16(list.font.sizeAndStyle)
            .keywordInt16(kKeywordCharset, list.font.charSet)
            .keywordInt16(kKeywordPitch, list.font.pitchAndFamily);
        if (list.font.color != 0)
            out.keywordInt32(kKeywordFontcolor, static_cast<int32_t>(list.font.color));
    }
    out.lineEnd();
    // The width alone decides: a list of width 0 is written without any location, whatever its
    // other coordinates are.
    if (list.width != 0)
        out.keyword(kKeywordLoc).int16(list.x).int16(list.y).int16(list.width).int16(list.height);
    if (list.maxItems != 0)
        out.keywordInt16(kKeywordMaxitems, list.maxItems);
    out.keywordText(kKeywordCheckexp, list.checkExp)
        .keywordText(kKeywordCheckmsg, list.checkMsg)
        .keywordText(kKeywordDefcheckmsg, list.defCheckMsg)
        .keywordText(kKeywordListheader, list.header);
    if (list.editDlg() != 0)
        out.keywordInt16(kKeywordEditdlg, list.editDlg());
    out.keywordText(kKeywordFormat, list.format)
        .keywordText(kKeywordChangeexp, list.changeExp)
        .run([&] { return writeAltFormats(context, list.altFormats); })
        .keywordText(kKeywordHelp, list.help);
    // Items form a chain through next, and they are written in that order. After a failure the
    // loop still walks the chain, but run writes nothing more.
    for (const ItemRecord* item = list.firstItem.get(); item; item = item->next.get())
        out.run([&] { return writeItem(context, *item); });
    return out.lineEnd().keyword(kKeywordEnd).lineEnd().status();
}
