/*
 * Writes a data sheet as a keyword stream through a TokenWriter whose status gathers the outcome.
 * The order is fixed: header, page format, body, categories, option definitions and a closing end.
 * Functions that return a status make their own writer on the same context and are joined in
 * through run, so that their result reaches the caller's status. writeDataSheet flushes at the end
 * and looks at the status once, after everything.
 */
#include "datasheets/data_sheet_writer.h"

#include "core/file_version.h"
#include "core/host.h"
#include "datasheets/data_sheet_format.h"
#include "keywords/keyword_table.h"
#include "keywords/write_failure.h"
#include "sheet/game_systems.h"
#include "sheetformat/item_keywords.h"
#include "sheetformat/sheet_format.h"
#include "sheetformat/sheet_format_io.h"
#include "sheetformat/sheet_format_writer.h"

namespace {

void writeHeader(const CharacterSheet& record, TokenWriter& out, bool binary) {
    out.string(kDataSheetHeader)
        .lineEnd()
        .keyword(kKeywordGamesystem)
        .string(record.gameSystemName)
        .keywordText(kKeywordTitle, record.title)
        .keywordInt16(kKeywordVersion, kCurrentFileVersion)
        .keywordInt16(kKeywordLevel, record.level)
        .keywordText(kKeywordCopyright, record.copyright);
    // The two size entries belong to binary files only and stand on the header line, before its
    // line end.
    if (binary)
        out.keywordInt16(kKeywordRealsize, 8).keywordInt16(kKeywordIntsize, 2);
    out.lineEnd();
}

// The datafile block is written even when no data sheet is used, as a keyword followed directly by
// its end; the define block appears only when there are defines. These come from the record being
// written, not from the game system.
void writeBody(const CharacterSheet& record, TokenWriter& out) {
    out.keyword(kKeywordDatafile).lineEnd();
    for (const std::string& name : record.usedDataSheets)
        out.string(name);
    out.keyword(kKeywordEnd).lineEnd().keywordText(kKeywordLogo, record.logoFile);
    if (!record.defines.empty()) {
        out.keyword(kKeywordDefine).lineEnd();
        for (const DataSheetDefine& define : record.defines)
            writeDefineLine(out, define);
        out.keyword(kKeywordEnd).lineEnd();
    }
    out.keywordText(kKeywordHelp, record.helpFile);
}

// Takes the top level of the tree, where each record is a category, and passes its direct children
// to writeItem. A null chain writes nothing.
void writeCategories(KeywordFileContext& context, TokenWriter& out, const ItemRecord* categories) {
    for (const ItemRecord* category = categories; category; category = category->next.get()) {
        out.keyword(kKeywordCat).string(category->name).lineEnd();
        // Mode 0 is left unwritten, so a category without a sort entry is one of mode 0.
        if (itemSortMode(*category) != 0)
            out.keywordInt16(kKeywordSort, itemSortMode(*category));
        for (const ItemRecord* item = category->firstChild.get(); item; item = item->next.get())
            out.run([&] { return writeItem(context, *item); }).lineEnd();
        out.keyword(kKeywordEnd).lineEnd();
    }
}

// A folder becomes a list block that holds its own entries: "Combat" with one option gives the
// list line with the name, the option's line and an end. Each level of folders is one level of
// recursion.
int writeOptionEntries(KeywordFileContext& context, const OptionTreeNode* first) {
    TokenWriter out(context);
    for (const OptionTreeNode* entry = first; entry; entry = entry->next.get()) {
        if (entry->isFolder())
            out.keyword(kKeywordList)
                .string(entry->folderName)
                .lineEnd()
                .run([&] { return writeOptionEntries(context, entry->firstChild.get()); })
                .keyword(kKeywordEnd)
                .lineEnd();
        else
            out.run([&] { return writeOption(context, entry->option); }).lineEnd();
    }
    return out.status();
}

} // namespace

// Writes the keyword and its end even for a null chain; writeDataSheet leaves the block out by
// testing before it calls.
int writeOptionDefinitions(KeywordFileContext& context, const OptionTreeNode* first) {
    return TokenWriter(context)
        .keyword(kKeywordOptions)
        .lineEnd()
        .run([&] { return writeOptionEntries(context, first); })
        .keyword(kKeywordEnd)
        .lineEnd()
        .status();
}

int writePageFormat(KeywordFileContext& context, const DataSheetPageFormat& format) {
    TokenWriter out(context);
    out.keyword(kKeywordPageinfo)
        .keywordInt16(kKeywordLm, format.left)
        .keywordInt16(kKeywordRm, format.right)
        .keywordInt16(kKeywordTm, format.top)
        .keywordInt16(kKeywordBm, format.bottom)
        .keywordInt16(kKeywordTabwidth, format.tabWidth)
        .keywordInt16(kKeywordColumns, format.columns)
        .keywordInt16(kKeywordColumnSpacing, format.columnSpacing)
        .keywordInt16(kKeywordCharstyle, format.charStyle)
        .keywordText(kKeywordFacename, format.faceName)
        .keywordInt16(kKeywordPointsize, format.pointSize)
        .keywordInt16(kKeywordPitch, format.pitch)
        .keywordInt16(kKeywordCharset, format.charSet)
        .keywordInt32(kKeywordTextcolor, static_cast<int32_t>(format.textColor))
        .keywordInt16(kKeywordFirstindent, format.firstIndent)
        .keywordInt16(kKeywordLineheight, format.lineHeight)
        .keywordInt16(kKeywordJust, format.justification)
        .keywordInt16(kKeywordDeftab, format.defaultTab)
        .keywordInt16(kKeywordTabs, static_cast<int>(format.tabs.size()));
    // The count written above must match these pairs: two tabs give 2, followed by position, kind,
    // position, kind.
    for (const auto& [position, kind] : format.tabs)
        out.int16(position).int16(kind);
    return out.keyword(kKeywordEnd).lineEnd().status();
}

bool writeDataSheet(CharacterSheet& record, KeywordFileContext& context,
                    const DataSheetPageFormat& pageFormat, const ItemRecord* categories,
                    const GameSystemRecord& gameSystem) {
    // Prepares the context for writing, so it comes before the first token.
    beginKeywordWrite(context, context.file);
    TokenWriter out(context);
    // In a binary file the magic number precedes every other token; a text file starts with the
    // header string.
    if (context.binary)
        out.int32(static_cast<int32_t>(kKeywordFileMagic));
    writeHeader(record, out, context.binary);
    out.run([&] { return writePageFormat(context, pageFormat); });
    writeBody(record, out);
    writeCategories(context, out, categories);
    // The option definitions are taken from the game system, while the header and body come from
    // the record.
    if (gameSystem.optionDefinitions)
        out.run(
            [&] { return writeOptionDefinitions(context, gameSystem.optionDefinitions.get()); });
    // The flush goes through run as well, so that a failure to write out the last buffered tokens
    // also makes the result false.
    out.keyword(kKeywordEnd).lineEnd().run([&] { return flushWriteBuffer(context); });
    if (out.status() != kTokenOk)
        reportWriteFailure(record.path, out.status());
    return out.status() == kTokenOk;
}
