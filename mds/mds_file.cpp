/*
 * Converts a macro data sheet between its document and its bytes by giving the keyword reader or
 * writer a memory buffer as its file. Saving runs that conversion inside the replacement of the
 * file at the document's path, and only after it succeeds clears the document's flags and loads a
 * sheet already in use again.
 */
#include "mds/mds_file.h"

#include "core/safe_replace.h"
#include "datasheets/data_sheet_loads.h"
#include "datasheets/data_sheet_registry.h"
#include "keywords/keyword_file_target.h"

bool readMacroDataSheetBytes(MacroDataSheet& document, const std::string& bytes, bool merge) {
    MemoryViewFileTarget input(bytes);
    KeywordFileContext context;
    context.file = &input;
    return readMacroDataSheetForEditor(document, context, merge);
}

bool writeMacroDataSheetBytes(MacroDataSheet& document, std::string& bytes) {
    MemoryFileTarget output;
    KeywordFileContext context;
    context.file = &output;
    if (!writeMacroDataSheet(document, context))
        return false;
    // Reached only on success: after a failed write the caller's bytes are as they were.
    bytes = output.takeBytes();
    return true;
}

bool saveMacroDataSheetDocument(MacroDataSheet& document) {
    const bool saved = replaceFileSafely(document.path, [&](FileWriter& writer) {
        std::string bytes;
        return writeMacroDataSheetBytes(document, bytes) && writer.write(bytes);
    });
    if (!saved)
        return false;
    document.untitled = false;
    document.neverSaved = false;
    document.modified = false;
    // Character sheets see the new items at once.
    if (findLoadedDataSheet(document.fileName, nullptr))
        loadDataSheetFile(document.path, document.fileName);
    return true;
}
