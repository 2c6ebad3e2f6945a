/*
 * Turns the script menu entries of a game system into Win32 menu items and submenus, and the keys
 * they declare into an accelerator table. appendScriptMenus passes each entry to
 * insertScriptMenuItem, which adds one plain item or hands the declared nodes to insertNode. Menu
 * items carry an identifier derived from their command index, while accelerator rows take their
 * command as stored. The accelerator table lives in one file-wide variable, so each new request
 * destroys the table returned before.
 */
#include "scripts/ui/script_menu_items.h"

#include "core/host.h"

#include <memory>
#include <type_traits>
#include <vector>

namespace {

UINT_PTR commandOf(int index) {
    return static_cast<UINT_PTR>(kFirstScriptMenuCommand + index);
}

// Submenus nest as deeply as a file says: built with a stack of our own.
void insertNode(HMENU menu, UINT position, const ScriptMenuNode& root) {
    struct Pending {
        HMENU menu;
        const ScriptMenuNode* node;
    };
    std::vector<Pending> pending{{menu, &root}};
    bool first = true;
    while (!pending.empty()) {
        const Pending current = pending.back();
        pending.pop_back();
        const ScriptMenuNode& node = *current.node;
        // Only the root takes the requested position; -1 appends, so nested nodes land in the
        // order they are popped.
        const UINT at = first ? position : static_cast<UINT>(-1);
        first = false;
        if (node.kind == ScriptMenuNode::item) {
            if (node.commandIndex >= 0)
                InsertMenuA(current.menu, at, MF_BYPOSITION | MF_STRING,
                            commandOf(node.commandIndex), scriptMenuCaption(node).c_str());
            continue;
        }
        HMENU popup = CreatePopupMenu();
        if (popup == nullptr) {
            showMessage("Unable to create submenu.");
            continue;
        }
        InsertMenuA(current.menu, at, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                    node.text.c_str());
        // Pushed in reverse so that they pop in declared order: A, B, C go on as C, B, A, and A is
        // appended first.
        for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
            pending.push_back({popup, &*child});
    }
}

struct AcceleratorTableDeleter {
    void operator()(HACCEL table) const { DestroyAcceleratorTable(table); }
};

std::unique_ptr<std::remove_pointer_t<HACCEL>, AcceleratorTableDeleter> currentTable;

} // namespace

void insertScriptMenuItem(HMENU menu, UINT position, const ScriptMenuEntry& entry) {
    if (entry.menu.empty()) {
        if (entry.commandIndex >= 0)
            InsertMenuA(menu, position, MF_BYPOSITION | MF_STRING, commandOf(entry.commandIndex),
                        entry.title.c_str());
        return;
    }
    for (const ScriptMenuNode& node : entry.menu)
        insertNode(menu, position++, node);
}

void appendScriptMenus(HMENU menu, std::string_view gameSystem) {
    const std::vector<ScriptMenuEntry>& entries = scriptMenuEntries(gameSystem);
    if (entries.empty())
        return;
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    // The count is read again for each entry, because one entry can add several items.
    for (const ScriptMenuEntry& entry : entries)
        insertScriptMenuItem(menu, static_cast<UINT>(GetMenuItemCount(menu)), entry);
}

HACCEL scriptMenuAcceleratorTable(std::string_view gameSystem) {
    // Destroyed before the lookup, so the earlier handle is dead even when this call returns null.
    currentTable.reset();
    const std::vector<ScriptMenuAccelerator>& keys = scriptMenuAccelerators(gameSystem);
    if (keys.empty())
        return nullptr;
    std::vector<ACCEL> table;
    for (const ScriptMenuAccelerator& key : keys)
        table.push_back({key.flags, key.key, key.command});
    currentTable.reset(CreateAcceleratorTableA(table.data(), static_cast<int>(table.size())));
    return currentTable.get();
}
