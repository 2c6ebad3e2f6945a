/*
 * Writes a sheet as a run of keywords and operands through one TokenWriter, which keeps the first
 * failure and skips the writes after it. writeSheetSections checks the counts, then writes the
 * header, info, name, define, list and dialog parts in a fixed order to the same context. The list
 * and dialog writers hand their status back through run, so a failure inside them stops the rest
 * as well. The order matters: number sizes and pixels per inch stand before the values that depend
 * on them.
 */
#include "sheetformat/sheet_format_writer.h"

#include "core/file_version.h"
#include "core/host.h"
#include "core/string_ids.h"
#include "keywords/keyword_table.h"
#include "sheetformat/sheet_dialog_format.h"
#include "sheetformat/sheet_format.h"
#include "sheetformat/sheet_format_io.h"
#include "sheetformat/sheet_list_format.h"

namespace {

void writeHeaderKeywords(const CharacterSheet& sheet, TokenWriter& out, bool binary) {
    out.string(kSheetHeader)
        .lineEnd()
        .keyword(kKeywordGamesystem)
        .string(sheet.gameSystemName)
        .keywordText(kKeywordDescription, sheet.description)
        .keyword(kKeywordSheettype)
        .string(sheet.sheetType)
        .keyword(kKeywordHelp)
        .string(sheet.helpFile)
        .keywordText(kKeywordChargenScript, sheet.chargenScript)
        .keywordText(kKeywordChargenTemplate, sheet.chargenTemplate)
        .keywordText(kKeywordRuleset, sheet.ruleSet)
        .keywordInt16(kKeywordVersion, kCurrentFileVersion);
    // Before the first real of the file, so that readers take them in time.
    if (binary)
        out.keywordInt16(kKeywordRealsize, 8).keywordInt16(kKeywordIntsize, 2);
    out.keywordInt16(kKeywordLevel, sheet.level)
        .keywordInt16(kKeywordMaxAttempts, sheet.maxAttempts)
        .keywordText(kKeywordCopyright, sheet.copyright)
        .keywordText(kKeywordTotalcostformula, sheet.totalCostFormula);
    // One nonzero resolution is enough to write both. They stand ahead of the window rectangles
    // because readScaledRect rescales each coordinate while it is being read.
    if (sheet.filePixelsPerInchX != 0 || sheet.filePixelsPerInchY != 0)
        out.keywordInt16(kKeywordPixinx, sheet.filePixelsPerInchX)
            .keywordInt16(kKeywordPixiny, sheet.filePixelsPerInchY);
    out.keywordInt16(kKeywordRounding, sheet.rounding).lineEnd();
}

// Keeps the order readScaledRect takes: width, height, x, y. An unplaced window keeps its size and
// gets -1 for both coordinates, so 300 by 200 is written as 300 200 -1 -1.
void writeRect(TokenWriter& out, const SheetWindowRect& rect, bool unplaced) {
    out.int16(rect.width)
        .int16(rect.height)
        .int16(unplaced ? -1 : rect.x)
        .int16(unplaced ? -1 : rect.y);
}

void writeInfoSection(CharacterSheet& sheet, KeywordFileContext& context, TokenWriter& out) {
    const bool isTemplate = sheet.kind == kSheetTemplate;
    out.keyword(kKeywordInfo).lineEnd();
    if (sheet.notesText)
        out.run([&] { return writeKeywordLongText(context, kKeywordNotes, sheet.notesText); });
    out.keyword(kKeywordNotesloc);
    // A template's notes window is placed anew for every sheet made from it.
    writeRect(out, sheet.notesRect, isTemplate);
    // The keyword and its text share the chain's status: if the keyword cannot be written, the
    // lambda is not run and no text follows.
    if (sheet.detailsText)
        out.keyword(kKeywordRichtext).run([&] {
            return writeLongText32(context, *sheet.detailsText);
        });
    out.flag(kKeywordNotesopen, (sheet.flags & kSheetNotesOpen) != 0)
        .flag(kKeywordRtopen, (sheet.flags & kSheetDetailsOpen) != 0)
        .keyword(kKeywordRtloc);
    writeRect(out, sheet.detailsRect, false);
    // The selection bounds have no keyword; they are further operands of the details window's
    // location, so they must follow its rectangle directly.
    out.int32(sheet.detailsSelStart).int32(sheet.detailsSelEnd);
    // Also when empty: a sheet read without it is dated anew.
    if (sheet.kind == kSheetCharacter)
        out.keyword(kKeywordCreated).string(sheet.created);
    out.flag(kKeywordConstcost, (sheet.loadFlags & kSheetConstCost) != 0)
        .flag(kKeywordRunchargen, (sheet.flags & kSheetRunChargen) != 0)
        .keyword(kKeywordEnd)
        .lineEnd();
}

// An empty vector still gives the head keyword and its end, so the section is present but holds no
// names.
void writeNameSection(TokenWriter& out, int keyword, const std::vector<std::string>& names) {
    out.keyword(keyword).lineEnd();
    for (const std::string& name : names)
        out.string(name);
    out.keyword(kKeywordEnd).lineEnd();
}

void writeDefineSection(const CharacterSheet& sheet, TokenWriter& out) {
    out.keyword(kKeywordDefine).lineEnd();
    for (const DataSheetDefine& define : sheet.defines) {
        // A template does not carry what came from data sheets.
        if (sheet.kind == kSheetTemplate && define.dataSheetSerial != 0)
            continue;
        writeDefineLine(out, define);
    }
    out.keyword(kKeywordEnd).lineEnd();
}

} // namespace

// The kind of a define is itself the id of the keyword that opens its line. The script-added flag
// follows the two strings and is left out when not set.
void writeDefineLine(TokenWriter& out, const DataSheetDefine& define) {
    out.keyword(define.kind)
        .string(define.name)
        .string(define.text)
        .flag(kKeywordScriptadded, define.scriptAdded)
        .lineEnd();
}

int writeSheetSections(CharacterSheet& sheet, KeywordFileContext& context) {
    // Checked before the first token, so a sheet over a limit writes nothing here. A count equal
    // to its limit still passes.
    if (sheet.dataMenu.size() > kMaxDataMenuEntries || sheet.listCount > kMaxSheetLists ||
        sheet.dialogCount > kMaxSheetDialogs) {
        showMessageId(kMessageStop, IDS_INTERNAL_ERROR, "Fileio", __LINE__);
        return kTokenWriteError;
    }
    TokenWriter out(context);
    writeHeaderKeywords(sheet, out, context.binary);
    writeInfoSection(sheet, context, out);
    writeNameSection(out, kKeywordDatafile, sheet.usedDataSheets);
    // A missing list writes no section, while a list that is present but empty writes an empty
    // one.
    if (sheet.associatedFiles)
        writeNameSection(out, kKeywordAssocfiles, *sheet.associatedFiles);
    // A template names itself here by its title; a character sheet names the template file it
    // holds.
    out.keyword(kKeywordTemplate)
        .string(sheet.kind == kSheetTemplate ? sheet.title : sheet.templateFile)
        .keywordText(kKeywordFilter, sheet.filterFile)
        .keywordText(kKeywordPtemplate, sheet.printTemplateFile);
    if (sheet.autoId != 0)
        out.keywordInt32(kKeywordAutoid, sheet.autoId);
    out.keywordText(kKeywordScript, sheet.scriptFile)
        .keywordText(kKeywordShortcuts, sheet.shortcuts)
        .lineEnd()
        .keywordInt16(kKeywordMenuposition, static_cast<int>(sheet.dataMenu.size()));
    // The count written above tells how many pairs follow: three entries give 3 and then six
    // numbers, a kind and an index for each.
    for (const DataMenuEntry& entry : sheet.dataMenu)
        out.int16(entry.kind).int16(entry.index);
    out.lineEnd();
    writeDefineSection(sheet, out);
    for (int i = 0; i < sheet.listCount; ++i)
        out.run([&] { return writeListSection(context, sheet.lists[i]); });
    for (int i = 0; i < sheet.dialogCount; ++i)
        out.run([&] { return writeDialogSection(context, sheet.dialogs[i]); });
    // The status is that of the first failed write, wherever in the chain it happened, or
    // kTokenOk.
    return out.lineEnd().keyword(kKeywordEnd).lineEnd().status();
}
