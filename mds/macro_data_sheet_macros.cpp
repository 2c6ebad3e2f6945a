// The macros a macro data sheet knows: those of its $$macro blocks and of
// its include files, read through the document's own preprocessor.

#include "core/file_paths.h"
#include "core/source_files.h"
#include "mds/macro_data_sheet.h"

void scanMacroText(MacroDataSheet& document, MacroProcessor& processor, std::string_view text) {
    // Includes are looked for beside the document (a bare file name is in the
    // current directory) and in the source directory, nowhere else.
    const std::string& path = document.path;
    processor.mainFilePath = path.empty() || !getDirectoryPart(path).empty()
                                 ? path
                                 : std::string(".") + kPathSeparator + path;
    processor.sourceDirectory = shellDirectories().source;
    processor.line = 1;
    processor.failed = false;
    processor.includeCount = 0;
    std::size_t position = 0;
    processor.byteSource = [&processor, &position, text]() {
        if (position >= text.size())
            return -1;
        const int c = static_cast<unsigned char>(text[position++]);
        if (c == '\n')
            ++processor.line;
        return c;
    };
    while (readMacroChar(processor) >= 0) {
    }
    processor.byteSource = nullptr;
    processor.output.clear();
    processor.outputPosition = 0;
}

void includeMacroFile(MacroDataSheet& document, std::string_view name) {
    scanMacroText(document, document.macros, "$$include " + std::string(name) + "\r\n");
}
