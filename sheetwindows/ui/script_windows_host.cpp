#include "sheetwindows/ui/script_windows_host.h"

#include "items/ui/item_entry_edit.h"
#include "items/ui/select_item_dialog.h"
#include "itemtree/sheet_view.h"
#include "resources/resource.h"
#include "rules/ui/requirements_dialog.h"
#include "rules/ui/unsatisfied_requirements_dialog.h"
#include "scripts/script_windows.h"
#include "sheet/character_sheet.h"

#include <windows.h>

namespace {

// The window, or the control inside it, that has the keyboard focus.
bool holdsFocus(void* window) {
    HWND focus = GetFocus();
    HWND own = static_cast<HWND>(window);
    return own != nullptr && focus != nullptr && (focus == own || IsChild(own, focus));
}

class WindowScriptHost : public ScriptWindows {
  public:
    void insertItem(CharacterSheet& sheet, SheetListRecord& list, const std::string&) override {
        if (sheet.view == nullptr || sheet.view->listBoxOfList(list, true) == nullptr)
            return;
        if (list.window != nullptr)
            SendMessageA(static_cast<HWND>(list.window), WM_COMMAND, MAKEWPARAM(IDM_NEW_ITEM, 0),
                         0);
    }

    bool chooseItem(CharacterSheet& sheet, DataSheetCategory& dataList, const std::string& category,
                    const std::string& title, std::string& chosen) override {
        SelectItemRequest request;
        request.owner = GetActiveWindow();
        request.gameSystem = sheet.gameSystem;
        request.sheet = &sheet;
        request.category = &dataList;
        request.displayCategory = category;
        request.title = title;
        ItemRecord* item = nullptr;
        if (runSelectItemDialog(request, item) != 1 || item == nullptr)
            return false;
        chosen = textOrEmpty(item->name);
        return true;
    }

    bool editItem(CharacterSheet& sheet, SheetListRecord& list, ItemRecord& item) override {
        ItemListBox* listBox = sheet.view ? sheet.view->listBoxOfList(list, true) : nullptr;
        bool cancelled = true;
        return editListItem(GetActiveWindow(), sheet, &list, listBox, item.line, item, cancelled,
                            false) != 0 &&
               !cancelled;
    }

    int showRequirements(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item) override {
        return showItemRequirements(GetActiveWindow(), &sheet, list, item, true, nullptr) ? 1 : 0;
    }

    void showUnsatisfiedRequirements(CharacterSheet& sheet) override {
        ::showUnsatisfiedRequirements(GetActiveWindow(), sheet);
    }

    bool focusedFieldName(CharacterSheet& sheet, std::string& name) override {
        HWND focus = GetFocus();
        for (int i = 0; i < sheet.dialogCount && i < kMaxSheetDialogs; ++i) {
            if (!holdsFocus(sheet.dialogs[i].window))
                continue;
            for (DialogItem* item = sheet.dialogs[i].firstItem.get(); item; item = item->next.get())
                if (item->window == focus || IsChild(static_cast<HWND>(item->window), focus)) {
                    name = textOrEmpty(item->name);
                    return true;
                }
        }
        return false;
    }

    bool activeWindowName(CharacterSheet& sheet, std::string& name) override {
        for (int i = 0; i < sheet.dialogCount && i < kMaxSheetDialogs; ++i)
            if (holdsFocus(sheet.dialogs[i].window)) {
                name = sheet.dialogs[i].name;
                return true;
            }
        for (int i = 0; i < sheet.listCount && i < kMaxSheetLists; ++i)
            if (holdsFocus(sheet.lists[i].window)) {
                name = sheet.lists[i].name;
                return true;
            }
        return false;
    }
};

} // namespace

void installScriptWindowsHost() {
    static WindowScriptHost host;
    setScriptWindows(&host);
}
