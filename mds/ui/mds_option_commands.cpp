// The option commands of the macro data sheet editor: the data sheet's own
// option list, and option nodes chosen from the game system's options or
// made new, edited in the full option editor.

#include "core/host.h"
#include "core/string_ids.h"
#include "core/ui/modal_dialog.h"
#include "datasheets/ui/data_sheet_options_dialog.h"
#include "expr/symbol_table.h"
#include "mds/mds_document.h"
#include "mds/ui/mds_editor.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/option_record.h"
#include "valuation/option_edit_buffer.h"
#include "valuation/option_edit_context.h"
#include "valuation/ui/new_option_dialog.h"
#include "valuation/ui/option_chooser.h"
#include "valuation/ui/option_clipboard.h"
#include "valuation/ui/option_edit_dialog.h"

#include <new>

namespace {

constexpr std::size_t kMaxGameSystemName = 24;

// The option dialogs evaluate in a sheet of the document's game system; the
// game system may have changed since the sheet was made.
CharacterSheet* scratchSheet(MdsEditor& editor) {
    try {
        if (!editor.scratchSheet) {
            auto sheet = std::make_unique<CharacterSheet>();
            sheet->symbols = createSymbolTable();
            auto item = std::make_unique<ItemRecord>();
            item->name = std::string("Dummy Item");
            item->sheet = sheet.get();
            editor.scratchSheet = std::move(sheet);
            editor.scratchItem = std::move(item);
        }
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return nullptr;
    }
    editor.scratchSheet->gameSystem = editor.document.gameSystem;
    editor.scratchSheet->gameSystemName =
        editor.document.gameSystemName.substr(0, kMaxGameSystemName);
    return editor.scratchSheet.get();
}

bool useScratchSheet(MdsEditor& editor) {
    CharacterSheet* sheet = scratchSheet(editor);
    if (!sheet)
        return false;
    OptionEditContext& context = optionEditContext();
    context.sheet = sheet;
    context.item = editor.scratchItem.get();
    context.currentRow = -1;
    return true;
}

// Inserts the option node into the selected folder; the row it took.
int insertOptionNode(MdsEditor& editor, MdsFolderNode& target,
                     std::unique_ptr<MdsOptionNode> node) {
    node->makeLabel();
    expandFolder(editor, target);
    return insertNodeRow(editor, target, std::move(node));
}

} // namespace

bool selectedRowTakesOptions(MdsEditor& editor) {
    const MdsNode* node = selectedFolder(editor) ? selectedNode(editor) : nullptr;
    return node && (node->kind == kMdsMacro || node->kind == kMdsOption);
}

void runOptionsDialog(MdsEditor& editor) {
    CharacterSheet* sheet = scratchSheet(editor);
    if (!sheet)
        return;
    DataSheetOptionsTarget target{editor.document.options, sheet,
                                  [&editor] { markModified(editor); }};
    runDataSheetOptionsDialog(editor.window, target);
}

void insertOption(MdsEditor& editor) {
    MdsFolderNode* target = selectedFolder(editor);
    if (!target || !useScratchSheet(editor))
        return;
    const OptionRecord* chosen = nullptr;
    if (runOptionChooser(editor.window, nullptr, &chosen) != 1 || !chosen)
        return;
    auto node = std::make_unique<MdsOptionNode>(editor.document, target->depth + 1);
    std::unique_ptr<OptionRecord> copy = duplicateOption(*chosen);
    if (!copy)
        return;
    node->option = std::move(*copy);
    insertOptionNode(editor, *target, std::move(node));
}

void insertNewOption(MdsEditor& editor) {
    MdsFolderNode* target = selectedFolder(editor);
    if (!target || !useScratchSheet(editor))
        return;
    OptionEditBuffer buffer;
    buffer.kind = -kOptionKindFolder;
    if (runNewOptionDialog(editor.window, buffer, true) != 1)
        return;
    auto node = std::make_unique<MdsOptionNode>(editor.document, target->depth + 1);
    if (!editBufferToOption(buffer, node->option))
        return;
    node->isNew = true;
    MdsOptionNode& added = *node;
    const int row = insertOptionNode(editor, *target, std::move(node));
    // The user completes the option at once.
    editOptionNode(editor, added, row);
}

bool pasteOptions(MdsEditor& editor, MdsFolderNode& target) {
    const OptionRecord* held = clipboardOptions();
    if (!held)
        return false;
    // Each one goes after the one before, so the chain keeps its order.
    for (const OptionRecord* option = held; option; option = option->next.get()) {
        std::unique_ptr<OptionRecord> copy = duplicateOption(*option);
        if (!copy)
            break;
        auto node = std::make_unique<MdsOptionNode>(editor.document, target.depth + 1);
        node->option = std::move(*copy);
        insertOptionNode(editor, target, std::move(node));
    }
    return true;
}

void editOptionNode(MdsEditor& editor, MdsOptionNode& node, int row) {
    if (!useScratchSheet(editor))
        return;
    OptionEditBuffer buffer;
    if (!optionToEditBuffer(node.option, buffer))
        return;
    if (editOption(editor.window, buffer, false) != 1) {
        // A new option left unfinished goes again, once the message that
        // opened the editor is done with its row.
        if (node.isNew) {
            selectRow(editor, row);
            editor.focusWindow = editor.grid;
            PostMessageA(editor.window, WM_COMMAND, IDM_DELETE_ITEM, 0);
        }
        return;
    }
    node.isNew = false;
    OptionRecord edited;
    if (!editBufferToOption(buffer, edited))
        return; // the node keeps its option
    node.option = std::move(edited);
    node.makeLabel();
    invalidateRow(editor, row);
    markModified(editor);
}
