#pragma once
// A macro data sheet (".mds", and the data-sheet template ".mdt"): the
// editable source form of a data sheet. Its $$ macro calls, $$define and
// $$include lines and $$macro blocks stay as written, in a tree of nodes, so
// that the file is written back in the same shape.

#include "datasheets/data_sheet_format.h"
#include "keywords/keyword_file.h"
#include "macros/macro_processor.h"
#include "mds/mds_node_pool.h"
#include "mds/mds_nodes.h"
#include "sheet/data_sheet_define.h"
#include "sheet/option_record.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct GameSystemRecord;

struct MdsDefine {
    std::string name;
    std::string value;
};

struct MacroDataSheet {
    std::string path; // named in the write error message
    // The editor's view of the file: its name in the title bar and among the
    // loaded data sheets, and whether it has a file of its own yet.
    std::string fileName;
    bool untitled = false;
    bool neverSaved = false;
    bool modified = false;
    std::string gameSystemName;
    GameSystemRecord* gameSystem = nullptr; // not owned: an entry of gameSystemList
    int32_t version = 0;
    int32_t level = 0; // 0: none
    std::string title;
    std::string copyright;
    std::string helpFile;
    std::string logo;
    std::string faceName;
    int16_t pointSize = 0;
    int16_t pitch = 0;
    std::vector<MdsDefine> macroDefines;
    // Every $$macro block of the file, blocks separated by CR LF CR LF.
    std::string localMacroText;
    std::vector<std::string> includeNames;
    std::vector<std::string> dataFileNames;
    // The "define" section, as in data sheets.
    std::vector<DataSheetDefine> sheetDefines;
    // Before the nodes, so that it goes after them: they give their blocks
    // back first, and the pool frees them all at once.
    MdsNodePoolHold nodePool;
    std::vector<std::unique_ptr<MdsCategoryNode>> categories;
    std::unique_ptr<OptionTreeNode> options;
    // Knows the macros of the local macro text and of the include files.
    MacroProcessor macros;
};

// Reads a whole text file from the context's open file into the document.
// With merge the document's header values stay: the file's game system must
// be the document's and, when the document has a level, so must its level.
// A failure is shown with its message; what was read so far stays.
bool readMacroDataSheet(MacroDataSheet& document, KeywordFileContext& context, bool merge);
// As readMacroDataSheet, for the editor: afterwards the processor describes
// $$define too and every macro call of the document is bound to its macro,
// the calls read before a failure as well.
bool readMacroDataSheetForEditor(MacroDataSheet& document, KeywordFileContext& context, bool merge);
// Writes the whole document to the context's open file; a failure is shown
// with the document's path.
bool writeMacroDataSheet(MacroDataSheet& document, KeywordFileContext& context);

// Reads the include file (beside the document or in the source directory,
// never outside them) through the document's macro processor, so that its
// macros and defines become known.
void includeMacroFile(MacroDataSheet& document, std::string_view name);
// Runs the text through the processor to its end, so that the macros it
// defines become known; what it expands to is dropped.
void scanMacroText(MacroDataSheet& document, MacroProcessor& processor, std::string_view text);
