// Writing a whole macro data sheet in the layout its reader expects; the
// categories write their own nodes.

#include "core/file_version.h"
#include "core/host.h"
#include "core/io_exception.h"
#include "datasheets/data_sheet_format.h"
#include "keywords/keyword_table.h"
#include "mds/macro_data_sheet.h"
#include "mds/mds_output.h"

#include <new>
#include <utility>

namespace {

// The quoted header string has to be the first token, because readMdsHeader compares it before any
// keyword is read; the lines above it begin with # and count as comments. The version written is
// kCurrentFileVersion, not document.version, so a sheet read with another version is saved with
// the current one.
void writeMdsHeader(const MacroDataSheet& document, MdsOutput& out) {
    out.raw("# NOTE: this file was created automatically.\r\n")
        .raw("# If you edit it by hand the application may not be able to read it.\r\n\r\n")
        .string(kMacroDataSheetHeader)
        .lineEnd()
        .keyword(kKeywordGamesystem)
        .string(document.gameSystemName)
        .lineEnd()
        .keyword(kKeywordTitle)
        .string(document.title)
        .lineEnd()
        .keyword(kKeywordVersion)
        .number(kCurrentFileVersion)
        .lineEnd()
        .keyword(kKeywordLevel)
        .number(document.level)
        .lineEnd();
    // An empty text writes no keyword at all, and the reader then leaves that field as it was.
    const std::pair<int, const std::string*> optional[] = {{kKeywordCopyright, &document.copyright},
                                                           {kKeywordHelp, &document.helpFile},
                                                           {kKeywordLogo, &document.logo}};
    for (const auto& [keyword, text] : optional)
        if (!text->empty())
            out.keyword(keyword).string(*text).lineEnd();
    // The block has no line end of its own: what comes next follows on its line.
    if (!document.faceName.empty())
        out.keyword(kKeywordPageinfo)
            .keyword(kKeywordFacename)
            .string(document.faceName)
            .keyword(kKeywordPointsize)
            .number(document.pointSize)
            .keyword(kKeywordPitch)
            .number(document.pitch)
            .keyword(kKeywordEnd);
}

// A name that the token reader gives back as written: no quotes or escapes.
bool readsBackRaw(std::string_view name) {
    // Include names go through this test: common.inc can stand bare, while sheets\common.inc holds
    // a backslash and must be written as a string. An empty name also needs the string form, since
    // bare it would leave no token to read.
    return !name.empty() && name.front() != '$' &&
           name.find_first_of(" \t\r\n\"#\\") == std::string_view::npos;
}

void writeMdsMacroLines(const MacroDataSheet& document, MdsOutput& out) {
    if (!document.macroDefines.empty()) {
        out.lineEnd();
        // The value goes out raw because readMacroDefine takes the rest of the line byte by byte,
        // after skipping blanks. A line break inside a value would end it early on the next read.
        for (const MdsDefine& define : document.macroDefines)
            out.raw("$$define ").string(define.name).raw(define.value).lineEnd();
        out.lineEnd();
    }
    // The text already holds complete blocks, each from $$macro to its closing braces, as
    // readMacroBlock collected them, so nothing is added around them but line ends.
    if (!document.localMacroText.empty())
        out.lineEnd().raw(document.localMacroText).lineEnd().lineEnd();
    for (const std::string& name : document.includeNames) {
        out.raw("$$include ");
        if (readsBackRaw(name))
            out.raw(name);
        else
            out.string(name);
        out.lineEnd();
    }
    out.lineEnd();
}

void writeMdsSections(MacroDataSheet& document, MdsOutput& out) {
    if (!document.dataFileNames.empty()) {
        // No count is stored: readDataFiles takes strings until it meets the end keyword, so the
        // list must be closed here.
        out.keyword(kKeywordDatafile);
        for (const std::string& name : document.dataFileNames)
            out.string(name);
        out.keyword(kKeywordEnd).lineEnd();
    }
    if (!document.sheetDefines.empty()) {
        out.keyword(kKeywordDefine).lineEnd();
        for (const DataSheetDefine& define : document.sheetDefines) {
            out.keyword(define.kind).string(define.name).string(define.text);
            if (define.scriptAdded)
                out.keyword(kKeywordScriptadded);
            out.lineEnd();
        }
        out.keyword(kKeywordEnd).lineEnd();
    }
    for (const auto& category : document.categories)
        category->write(out.lineEnd());
    if (document.options) {
        out.lineEnd();
        // The options are written straight to the context that out wraps, so they must come at
        // this point in the sequence to land between the categories and the final end.
        checkWritten(writeOptionDefinitions(out.context, document.options.get()));
    }
    // This end closes the whole sheet; readKeywords stops at it.
    out.keyword(kKeywordEnd).lineEnd();
    checkWritten(flushWriteBuffer(out.context));
}

} // namespace

// Returns true only when all three parts, including the final flush, went through. After a failure
// the file may hold just the beginning of the sheet, so the caller must not take it as saved.
bool writeMacroDataSheet(MacroDataSheet& document, KeywordFileContext& context) {
    beginKeywordWrite(context, context.file);
    context.binary = false;
    context.noWrap = true;
    MdsOutput out(context);
    try {
        writeMdsHeader(document, out);
        writeMdsMacroLines(document, out);
        writeMdsSections(document, out);
        return true;
    } catch (const std::bad_alloc&) {
    } catch (IOException) {
    }
    // Both handlers fall through to here, so running out of memory and a failed write show the
    // same message.
    showMessageCaption(nullptr, "Write Error", kMessageExclamation,
                       "An error occurred writing the datasheet %s", document.path.c_str());
    return false;
}
