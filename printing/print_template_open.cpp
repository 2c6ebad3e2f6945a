/*
 * Opens the template a sheet prints with and primes the macro processor from its include file.
 * Both functions look in the source directory and report a file they cannot open themselves, so
 * callers need no message for that. The include file is run only for the definitions it leaves
 * behind; the text it produces is thrown away.
 */
#include "printing/print_template_open.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "core/source_files.h"
#include "filters/filter_choice.h"
#include "macros/macro_processor.h"
#include "printing/print_template_reader.h"
#include "sheet/character_sheet.h"

#include <cstdio>
#include <optional>

namespace {

// An include file is hand-written macro text; anything larger is no such
// file, and reading stops there.
constexpr std::size_t kMaxIncludeBytes = std::size_t{16} << 20;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

std::unique_ptr<PrintTemplate> openPrintTemplateForSheet(CharacterSheet& sheet,
                                                         const std::string* name,
                                                         std::string* documentName) {
    const std::optional<std::string> chosen =
        name ? *name : chooseSheetFilterName(sheet, {FilterUse::printTemplate, {}});
    if (!chosen)
        return nullptr;
    const std::string path = joinFilePath(shellDirectories().source, *chosen);
    // An empty name would leave no file to open in the joined path, so it is treated as one that
    // cannot be opened.
    UniqueFile file(chosen->empty() ? nullptr : std::fopen(path.c_str(), "rb"));
    if (!file) {
        showMessage("Can't open print template %s", chosen->c_str());
        return nullptr;
    }
    const std::string fileName(fileNamePart(path));
    std::unique_ptr<PrintTemplate> read = readPrintTemplate(file.get(), fileName);
    file.reset();
    if (!read)
        return nullptr;
    read->name = fileName;
    read->path = path;
    if (documentName)
        *documentName = fileName;
    return read;
}

void loadTemplateInclude(const PrintTemplate& printTemplate, MacroProcessor& macros) {
    // Done before the early return, so that a template without an include file does not inherit
    // the definitions of the one before.
    freeMacroProcessor(macros);
    if (!printTemplate.includeFile || printTemplate.includeFile->empty())
        return;
    const std::string path = joinFilePath(shellDirectories().source, *printTemplate.includeFile);
    UniqueFile file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        showMessageCaption(nullptr, "Error", kMessageOk | kMessageExclamation,
                           "Cannot open include file %s", printTemplate.includeFile->c_str());
        return;
    }
    macros.mainFilePath = path;
    macros.sourceDirectory = shellDirectories().source;
    macros.line = 1;
    std::size_t bytesRead = 0;
    // Feeds one byte at a time and gives -1 at the end or after 16777216 bytes. It holds
    // references to the local file and counter, so it must be removed before this function
    // returns.
    macros.byteSource = [&]() {
        if (bytesRead >= kMaxIncludeBytes)
            return -1;
        ++bytesRead;
        const int c = std::fgetc(file.get());
        if (c == '\n')
            ++macros.line;
        return c == EOF ? -1 : c;
    };
    while (readMacroChar(macros) >= 0) {
    }
    macros.byteSource = nullptr;
    macros.output.clear();
    macros.outputPosition = 0;
    macros.failed = false;
}
