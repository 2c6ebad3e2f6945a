/*
 * Moves a data sheet between file bytes and an editable tree. Reading fills the record and the
 * game systems, then hands the categories over to topLevel as sublists; writing takes them from
 * that tree, not from the game system. Saving produces the bytes first and changes the document's
 * flags only once the file has been replaced. The caller must set fileTitle before reading and
 * record.path before saving.
 */
#include "datasheets/data_sheet_document.h"

#include "core/safe_replace.h"
#include "core/text_compare.h"
#include "datasheets/data_sheet_reader.h"
#include "datasheets/data_sheet_tree.h"
#include "datasheets/data_sheet_writer.h"
#include "keywords/keyword_file.h"
#include "keywords/keyword_file_target.h"
#include "sheet/item_record.h"
#include "valuation/sheet_release.h"

#include <algorithm>
#include <vector>

namespace {

// The categories leave the game system for the tree: the document edits
// them there and the writer takes them from there.
void moveCategoriesToTree(DataSheetDocument& document) {
    std::vector<std::unique_ptr<ItemRecord>> sublists;
    for (DataSheetCategory& category : document.record.gameSystem->categories) {
        auto sublist = std::make_unique<ItemRecord>();
        sublist->kind = kItemKindSublist;
        sublist->name = category.name;
        setItemSortMode(*sublist, category.sortMode);
        // The items are moved, not copied, so the category is empty from here on and its index and
        // sorted list are dropped with them.
        sublist->firstChild = std::move(category.firstItem);
        category.index.reset();
        category.sorted.reset();
        renumberSubtree(*sublist);
        sublists.push_back(std::move(sublist));
    }
    // Stable, so categories whose names differ only in case keep their file order.
    std::stable_sort(sublists.begin(), sublists.end(), [](const auto& a, const auto& b) {
        return compareTextNoCase(textOrEmpty(a->name), textOrEmpty(b->name)) < 0;
    });
    // Points at the link to fill next, first topLevel and then each sublist's next, so the head
    // needs no special case. Categories "b", "A", "c" end up as "A" 0, "b" 1, "c" 2.
    std::unique_ptr<ItemRecord>* end = &document.topLevel;
    int position = 0;
    for (auto& sublist : sublists) {
        // Must come before the move, which leaves sublist null.
        sublist->index = position++;
        *end = std::move(sublist);
        end = &(*end)->next;
    }
}

} // namespace

DataSheetDocument::DataSheetDocument() {
    record.kind = kSheetDataSheet;
}

DataSheetDocument::~DataSheetDocument() {
    // The tree and the sheet's data go before the contents of the game systems are freed.
    topLevel.reset();
    freeCharacterSheetData(record);
    for (auto& gameSystem : gameSystems)
        freeGameSystemContents(*gameSystem);
}

bool readDataSheetForEditing(DataSheetDocument& document, const std::string& bytes) {
    MemoryFileTarget input(bytes);
    KeywordFileContext context;
    context.file = &input;
    context.fileName = document.fileTitle;
    document.record.title = document.fileTitle;
    int32_t serial = 0;
    int32_t level = 0;
    if (!readDataSheet(document.record, context, document.gameSystems, serial, false, level,
                       &document.pageFormat))
        return false;
    document.record.level = level;
    document.binary = context.binary;
    // A file that reads well but names no game system gets no tree, and the result is still false.
    if (document.record.gameSystem)
        moveCategoriesToTree(document);
    return document.record.gameSystem != nullptr;
}

DataSheetPageFormat newDataSheetPageFormat() {
    DataSheetPageFormat format;
    format.left = format.right = format.top = format.bottom = 1080;
    format.faceName = "Times New Roman";
    format.pointSize = 220;
    format.pitch = 18;
    format.firstIndent = 720;
    format.defaultTab = 720;
    format.tabs = {{360, 0}};
    return format;
}

void startNewDataSheet(DataSheetDocument& document, const std::string& gameSystemName,
                       const std::string& fileTitle) {
    document.fileTitle = fileTitle;
    document.record.title = fileTitle;
    document.record.gameSystemName = gameSystemName;
    document.record.gameSystem = findOrAddGameSystem(gameSystemName, document.gameSystems);
    document.pageFormat = newDataSheetPageFormat();
    document.untitled = true;
}

bool writeDataSheetBytes(DataSheetDocument& document, bool binary, std::string& bytes) {
    // Fails before any output is made; bytes is likewise assigned only after the writer succeeds.
    if (!document.record.gameSystem)
        return false;
    MemoryFileTarget output;
    KeywordFileContext context;
    context.file = &output;
    context.binary = binary;
    context.fileName = document.fileTitle;
    if (!writeDataSheet(document.record, context, document.pageFormat, document.topLevel.get(),
                        *document.record.gameSystem))
        return false;
    bytes = output.takeBytes();
    return true;
}

// On failure the flags stay as they were, so the document still counts as modified.
bool saveDataSheetDocument(DataSheetDocument& document, bool binary) {
    const bool saved = replaceFileSafely(document.record.path, [&](FileWriter& writer) {
        std::string bytes;
        return writeDataSheetBytes(document, binary, bytes) && writer.write(bytes);
    });
    if (saved) {
        document.binary = binary;
        document.modified = false;
        document.untitled = false;
    }
    return saved;
}

// True only when a document in text form, already saved or read, is about to be written as binary.
// Once that save succeeds document.binary is true, so the next one gives false.
bool savingOverwritesTextForm(const DataSheetDocument& document, bool binary) {
    return binary && !document.binary && !document.untitled;
}
