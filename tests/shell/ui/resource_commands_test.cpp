/*
 * Checks that every command the program's menus and accelerator tables can send is known to
 * findCommand. Windows enumerates the resources of the running module and calls addMenu or
 * addAccelerators for each one; both append to one vector, whose address travels through the
 * LONG_PTR parameter. Resources that belong to dialogs are left out by name.
 */
#include "shell/command_table.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A command of a menu or accelerator table of the program's resources.
struct ResourceCommand {
    std::string table;
    int id;
};

std::string resourceName(LPCSTR name) {
    // A resource may be named by a number stored in the pointer itself, which must not be read as
    // text: number 109 becomes "#109".
    return IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<UINT_PTR>(name)) : name;
}

void collectMenuCommands(HMENU menu, const std::string& table,
                         std::vector<ResourceCommand>& commands) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        MENUITEMINFOA item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
        // The assertion returns from this call only, so a failure in a submenu still lets the
        // outer menu go on.
        ASSERT_TRUE(GetMenuItemInfoA(menu, i, TRUE, &item));
        // An entry that opens a submenu sends no command, so its own id is ignored and the entries
        // below it are collected under the same table name.
        if (item.hSubMenu)
            collectMenuCommands(item.hSubMenu, table, commands);
        else if (!(item.fType & MFT_SEPARATOR))
            commands.push_back({table, static_cast<int>(item.wID)});
    }
}

// Context menus and keys of dialogs send the dialog's own control ids, not
// commands.
bool isDialogContextMenu(const std::string& name) {
    return name == "SELECTIONCONTEXT" || name == "PICTUREPOPUP" || name == "DEBUGMENU";
}

bool isDialogAcceleratorTable(const std::string& name) {
    return name == "DEBUGACCEL";
}

BOOL CALLBACK addMenu(HMODULE module, LPCSTR, LPSTR name, LONG_PTR commands) {
    // TRUE keeps the enumeration going; FALSE would end it and leave later menus unchecked.
    if (isDialogContextMenu(resourceName(name)))
        return TRUE;
    HMENU menu = LoadMenuA(module, name);
    EXPECT_NE(menu, nullptr) << resourceName(name);
    collectMenuCommands(menu, resourceName(name),
                        *reinterpret_cast<std::vector<ResourceCommand>*>(commands));
    DestroyMenu(menu);
    return TRUE;
}

BOOL CALLBACK addAccelerators(HMODULE module, LPCSTR, LPSTR name, LONG_PTR commands) {
    if (isDialogAcceleratorTable(resourceName(name)))
        return TRUE;
    HACCEL table = LoadAcceleratorsA(module, name);
    // Called without a buffer, CopyAcceleratorTableA returns the number of keys, which sizes the
    // vector for the second call.
    std::vector<ACCEL> keys(CopyAcceleratorTableA(table, nullptr, 0));
    CopyAcceleratorTableA(table, keys.data(), static_cast<int>(keys.size()));
    for (const ACCEL& key : keys)
        reinterpret_cast<std::vector<ResourceCommand>*>(commands)->push_back(
            {resourceName(name), key.cmd});
    return TRUE;
}

// Menus and accelerator tables send only commands of the command table.
TEST(ResourceCommands, EveryMenuAndAcceleratorCommandIsInTheTable) {
    std::vector<ResourceCommand> commands;
    HMODULE module = GetModuleHandleA(nullptr);
    EnumResourceNamesA(module, RT_MENU, addMenu, reinterpret_cast<LONG_PTR>(&commands));
    EnumResourceNamesA(module, RT_ACCELERATOR, addAccelerators,
                       reinterpret_cast<LONG_PTR>(&commands));
    // Without this, an enumeration that found nothing would let the loop below pass without a
    // single check.
    ASSERT_FALSE(commands.empty());
    for (const ResourceCommand& command : commands)
        EXPECT_NE(findCommand(command.id), nullptr) << command.table << ": " << command.id;
}

} // namespace
