#pragma once
// Updating a character sheet on disk: the sheet is rebuilt from its template
// (or a chosen one), filled from the old sheet directly or through an update
// script, and written back through the safe replacement, keeping a ".bak" of
// what it replaces. No window is opened.

#include <string>

struct SheetUpdateRequest {
    // Where the updated file goes; empty: over the sheet itself.
    std::string destination;
    // Empty for no script: the whole sheet is copied.
    std::string scriptName;
    // Empty for the sheet's own template.
    std::string templateName;
    // Whether the script's "identical" variable decides about a "_new" file.
    bool compare = false;
};

// What became of one sheet, for the report at the end of a batch.
enum class SheetUpdateOutcome {
    kUpdated,    // written, and different from what the sheet's file held
    kUnchanged,  // written, byte for byte what the sheet's file held
    kPassedOver, // the user chose not to overwrite it
    kFailed,     // the batch stops here
};

// 1 to go on with the next file, 0 to stop the batch (after a message). On
// a write, path receives the written file's path; identical stays true
// unless a comparing script reported a difference. A sheet the user chose
// not to overwrite gives 1 and path unchanged. A failure reported anywhere
// on the way (running out of memory, a data sheet that does not load) fails
// the sheet and leaves its file as it was, even where the reader went on.
int updateSheetFile(const SheetUpdateRequest& request, std::string& path, bool& identical,
                    SheetUpdateOutcome* outcome = nullptr);

// The path with "_new" appended to its file name, before the extension.
std::string differingUpdatePath(const std::string& path);
