/*
 * Walks breadth-first through the sheets that a sheet names as associated files. Each path taken
 * from the queue is checked against the files already seen, opened, asked for its own associated
 * files, handed to the visitor and freed, so the walk itself holds one opened sheet at a time.
 */
#include "files/associated_sheets.h"

#include "core/text_compare.h"
#include "files/sheet_file_set.h"
#include "files/sheet_header.h"
#include "sheet/character_sheet.h"
#include "valuation/sheet_release.h"

#include <deque>
#include <filesystem>
#include <unordered_set>

namespace {

// One text per file, whichever separators its path was written with.
std::string fileKey(const std::string& path) {
    // Works on the text alone, without asking the disk: "a/./b" and "a/b" share a key, but a
    // relative and an absolute path to one file do not.
    return std::filesystem::path(path).lexically_normal().make_preferred().string();
}

} // namespace

void walkAssociatedSheets(const CharacterSheet& first,
                          const std::function<bool(CharacterSheet& sheet)>& visit) {
    std::unordered_set<std::string, TextNoCaseHash, TextNoCaseEqual> seen{fileKey(first.path)};
    // A queue, not recursion: the files decide how deep the chain goes.
    std::deque<std::string> waiting;
    for (std::string& path : associatedSheetPaths(first))
        waiting.push_back(std::move(path));
    while (!waiting.empty()) {
        const std::string path = std::move(waiting.front());
        waiting.pop_front();
        // The queue may hold a path twice, as two sheets can name it before it is opened; this
        // insert is what keeps it to one visit.
        if (!seen.insert(fileKey(path)).second || !isCharacterSheetFile(path))
            continue;
        std::unique_ptr<CharacterSheet> sheet = openSheetHeader(path);
        if (!sheet)
            continue;
        // Read before the visitor runs, since it may change the sheet, and before the sheet's data
        // is freed.
        for (std::string& next : associatedSheetPaths(*sheet))
            if (!seen.contains(fileKey(next)))
                waiting.push_back(std::move(next));
        const bool goOn = visit(*sheet);
        freeCharacterSheetData(*sheet);
        if (!goOn)
            return;
    }
}
