/*
 * Answers the window requests of running scripts by opening real windows and passing back what the
 * user chose. Each call goes to one overridden method of the host, which finds the sheet's open
 * window or picks an owner for a modal dialog, then hands the work to a dialog or window routine.
 * Die rolls and frame menu commands go instead to two callbacks kept in one variable for the whole
 * program, and answer false until the shell has installed them. Each host keeps its own message
 * pump, which the interpreter drives during a run and ends afterwards.
 */
#include "sheetwindows/ui/script_windows_host.h"

#include "core/ui/file_dialogs.h"
#include "core/ui/program_context.h"
#include "dialogs/ui/picture_library.h"
#include "dialogs/ui/sheet_window_state.h"
#include "items/ui/item_entry_edit.h"
#include "items/ui/select_item_dialog.h"
#include "itemtree/sheet_view.h"
#include "resources/resource.h"
#include "rules/ui/requirements_dialog.h"
#include "rules/ui/unsatisfied_requirements_dialog.h"
#include "scripts/script_dialog.h"
#include "scripts/script_windows.h"
#include "scripts/ui/conversion_progress_window.h"
#include "scripts/ui/running_script_pump.h"
#include "scripts/ui/script_dialog_window.h"
#include "scripts/ui/user_progress_window.h"
#include "sheet/character_sheet.h"
#include "sheetwindows/ui/list_window.h"
#include "sheetwindows/ui/sheet_picture_library.h"
#include "sheetwindows/ui/sheet_windows.h"

#include <windows.h>

#include <algorithm>

namespace {

// The window, or the control inside it, that has the keyboard focus.
bool holdsFocus(void* window) {
    // GetFocus sees only windows of the calling thread, so this must run on the thread that owns
    // the sheet windows. With the focus in another program it returns null and the answer is
    // false.
    HWND focus = GetFocus();
    HWND own = static_cast<HWND>(window);
    return own != nullptr && focus != nullptr && (focus == own || IsChild(own, focus));
}

// Read at the moment of each request, so hosts made before the shell installs its services use
// them as well.
ScriptShellServices shellServices;

// "Text|*.txt|All|*.*" as the dialog wants it: each part ended by a zero,
// the list by a second one.
std::string dialogFilter(std::string filter) {
    std::replace(filter.begin(), filter.end(), '|', '\0');
    // The first zero ends the last part and the second ends the list: "Text|*.txt" grows from 10
    // characters to 12. An empty filter becomes two zeros, an empty list.
    filter.append(2, '\0');
    return filter;
}

class WindowScriptHost : public ScriptWindows {
  public:
    // Goes through the list window's own Insert Item command, so a script's insertion takes the
    // same path as the user's. The text argument is ignored, and nothing happens when the sheet
    // has no view, the view gives no list box for the list, or the list has no window.
    void insertItem(CharacterSheet& sheet, SheetListRecord& list, const std::string&) override {
        if (sheet.view == nullptr || sheet.view->listBoxOfList(list, true) == nullptr)
            return;
        if (HWND window = listWindowOf(list))
            SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDM_NEW_ITEM, 0), 0);
    }

    // The chosen name is written only on success; on false the caller's string keeps its old
    // value. A result of 1 without an item counts as no choice.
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
        // Starts as true so that an editor which returns without clearing it counts as cancelled.
        // The edit succeeds only with a nonzero result and this flag cleared.
        bool cancelled = true;
        return editListItem(GetActiveWindow(), sheet, &list, listBox, item.line, item, cancelled,
                            false) != 0 &&
               !cancelled;
    }

    int showRequirements(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item) override {
        return showItemRequirements(GetActiveWindow(), &sheet, list, item, true, nullptr) ? 1 : 0;
    }

    // The leading :: reaches the free function of the same name; without it the lookup would stop
    // at this member. The two methods that open windows need it for the same reason.
    void showUnsatisfiedRequirements(CharacterSheet& sheet) override {
        ::showUnsatisfiedRequirements(GetActiveWindow(), sheet);
    }

    // Finds the dialog window holding the focus first, then the field in its chain of items. The
    // name stays untouched when the focus is on the dialog itself or outside the sheet's dialogs.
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

    // Dialogs are searched before lists. A notes or details window is in neither array, so focus
    // there gives false.
    bool activeWindowName(CharacterSheet& sheet, std::string& name) override {
        for (int i = 0; i < sheet.dialogCount && i < kMaxSheetDialogs; ++i)
            if (holdsFocus(sheet.dialogs[i].window)) {
                name = sheet.dialogs[i].name;
                return true;
            }
        for (int i = 0; i < sheet.listCount && i < kMaxSheetLists; ++i)
            if (holdsFocus(listWindowOf(sheet, i))) {
                name = sheet.lists[i].name;
                return true;
            }
        return false;
    }

    // Returns 1 with the path filled in, otherwise the negated error code. As the code starts at
    // 0, a refusal that reports no error returns 0.
    int chooseFileName(const std::string& title, const std::string& filter,
                       const std::string& startFolder, const std::string& proposed,
                       std::string& path) override {
        // The request stores only a pointer into this string, so it has to live until the dialog
        // has closed.
        const std::string filterList = dialogFilter(filter);
        char file[MAX_PATH] = "";
        // The copy adds no terminator; the zeroed buffer supplies it, which is why the proposal
        // must be shorter than the buffer. At 260 characters or more it is dropped and the dialog
        // starts with an empty name.
        if (proposed.size() < sizeof file)
            proposed.copy(file, proposed.size());
        OPENFILENAMEA request{};
        request.lStructSize = sizeof request;
        request.hwndOwner = GetActiveWindow();
        request.lpstrFilter = filterList.c_str();
        request.nFilterIndex = 1;
        request.lpstrFile = file;
        request.nMaxFile = sizeof file;
        request.lpstrInitialDir = startFolder.c_str();
        request.lpstrTitle = title.c_str();
        request.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
        DWORD error = 0;
        if (askOpenFileName(request, error)) {
            path = file;
            return 1;
        }
        return -static_cast<int>(error);
    }

    bool rollDice(const std::string& dice, std::string& result) override {
        // An empty function object tests as false, so a roll before the shell has installed its
        // services reports that nothing was rolled.
        return shellServices.rollDice && shellServices.rollDice(dice, result);
    }

    void openDialogWindow(CharacterSheet& sheet, int dialogIndex) override {
        ::openDialogWindow(sheet, dialogIndex);
    }

    void openListWindow(CharacterSheet& sheet, int listIndex) override {
        ::openListWindow(sheet, listIndex);
    }

    bool sendMenuCommand(const std::string& name) override {
        return shellServices.sendMenuCommand && shellServices.sendMenuCommand(name);
    }

    bool updateProgress(CharacterSheet& sheet, const ScriptProgressRequest& request) override {
        return updateUserProgress(ownerOf(sheet), request);
    }

    void closeProgress() override { closeUserProgress(); }

    bool pumpWhileRunning() override { return pump_.pump(); }

    void runEnded() override { pump_.end(); }

    int runScriptDialog(CharacterSheet& sheet, ScriptDialog& dialog) override {
        return static_cast<int>(runScriptDialogWindow(ownerOf(sheet), dialog));
    }

    // A negative index means no particular dialog, and the frame's own Picture Library command
    // runs. Otherwise the index must be that of one of the sheet's dialogs: with an item the
    // library opens for that item, without one for the sheet.
    void openPictureLibrary(CharacterSheet& sheet, int dialogIndex, DialogItem* item) override {
        if (dialogIndex < 0) {
            SendMessageA(programContext().frameWindow, WM_COMMAND, IDM_PICTURE_LIBRARY, 0);
            return;
        }
        ::openDialogWindow(sheet, dialogIndex);
        // Read only after the dialog has been opened, because opening it may be what gives the
        // record its window handle.
        HWND window = static_cast<HWND>(sheet.dialogs[dialogIndex].window);
        if (item)
            runPictureLibrary(&sheet, window, item);
        else
            runSheetPictureLibrary(window, sheet);
    }

  private:
    // Shared by pumpWhileRunning and runEnded, so the pump that served a run is the one that gets
    // ended.
    RunningScriptPump pump_;

    // The sheet's main window, else the active one.
    static HWND ownerOf(const CharacterSheet& sheet) {
        HWND window = sheetWindowOf(sheet);
        return window ? window : GetActiveWindow();
    }
};

} // namespace

void setScriptShellServices(ScriptShellServices services) {
    shellServices = std::move(services);
}

// Each call gives a new host with a pump of its own; the shell services are common to all hosts.
std::unique_ptr<ScriptWindows> makeScriptWindows() {
    return std::make_unique<WindowScriptHost>();
}
