/*
 * The add commands of a list arrive at addListItem, which either adds a record at once or opens
 * the modeless window, kept in one static slot with the target it was opened for. An item chosen
 * in the window goes through addChosenItem with steps built on the window's own request, after
 * which the list total is recomputed. The window never destroys itself: its close posts a message
 * to the frame, and closeSelectionWindow takes it out of the slot and destroys it. The listener
 * has to be installed before the first window opens, since opening and closing both report to it.
 */
#include "items/ui/selection_window.h"

#include "core/host.h"
#include "core/preferences.h"
#include "core/string_ids.h"
#include "core/text_compare.h"
#include "core/ui/document_messages.h"
#include "core/ui/frame_services.h"
#include "core/ui/program_context.h"
#include "items/add_item_command.h"
#include "items/chosen_item.h"
#include "items/item_script_runner.h"
#include "items/selection_window_placement.h"
#include "items/ui/item_entry_edit.h"
#include "items/ui/select_category_dialog.h"
#include "items/ui/select_item_dialog.h"
#include "itemtree/item_copy.h"
#include "itemtree/item_list_box.h"
#include "resources/resource.h"
#include "rules/ui/requirements_dialog.h"
#include "sheet/character_sheet.h"
#include "sheet/data_sheet_category.h"
#include "sheet/sheet_list_record.h"
#include "sheet/sheet_modified.h"
#include "valuation/list_totals.h"

#include <memory>

namespace {

// The entry dialog and the script of an item the request adds.
AddSelectedSteps addSteps(const AddItemRequest& request) {
    // Both steps hold the request by reference, so they must be used up while it lives: a caller's
    // request during the add, or the window's own member.
    return {[&request](ItemRecord& item, bool& cancelled) {
                return editListItem(static_cast<HWND>(const_cast<void*>(request.owner)),
                                    *request.sheet, request.list, request.listBox, item.line, item,
                                    cancelled, false);
            },
            [&request](ItemRecord& item, bool& cancelled) {
                return runListItemScript(*request.sheet, item, cancelled);
            }};
}

// Null until setSelectionWindowListener runs, so calls go through tellListener, which tests for
// that.
SelectionWindowListener windowListener = nullptr;

void tellListener(HWND window) {
    if (!windowListener) {
        showMessageId(kMessageStop, IDS_INTERNAL_ERROR, "Selwin", __LINE__);
        return;
    }
    windowListener(window);
}

// A handle that GetWindowRect rejects yields the all-zero rectangle.
PixelRect windowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// The total is computed before the footer is invalidated, so the repaint finds the new figure.
void refreshListTotal(AddItemRequest& request) {
    computeListTotal(*request.sheet, *request.list);
    invalidateListFooter(*request.list);
}

// Holds a copy of the add request, because the window outlives the addListItem call whose local
// variable it was. On reuse just the current line is replaced; the rest still fits because the
// targets were compared first.
class SelectionWindow : public SelectItemDialog {
  public:
    SelectionWindow(const SelectItemRequest& dialog, const AddItemRequest& add)
        : SelectItemDialog(dialog, false), add_(add) {}

    void reuseFor(int currentLine) { add_.currentLine = currentLine; }
    HWND owner() const { return static_cast<HWND>(const_cast<void*>(add_.owner)); }

  protected:
    BOOL onInitDialog() override {
        const BOOL result = SelectItemDialog::onInitDialog();
        setActiveModelessDialog(window_);
        // The reference is to the stored preference itself, which rememberRect may overwrite while
        // the window moves. The four numbers are read before the call, so the move still uses the
        // old ones. With nothing stored, the present placement becomes the first stored one.
        if (const std::optional<WindowRect>& rect = preferences().selectItemDlgRect)
            MoveWindow(window_, rect->left, rect->top, rect->width, rect->height, FALSE);
        else
            rememberRect();
        moveWindowBeside(owner(), window_);
        return result;
    }

    INT_PTR onActivate(int state, int minimized, HWND other) override {
        if (state == WA_INACTIVE) {
            setActiveModelessDialog(nullptr);
        } else {
            // Raising the owner brings the list forward together with this window; SWP_NOACTIVATE
            // keeps the activation here.
            setActiveModelessDialog(window_);
            SetWindowPos(owner(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        return SelectItemDialog::onActivate(state, minimized, other);
    }

    INT_PTR onMove(int x, int y) override {
        rememberRect();
        return SelectItemDialog::onMove(x, y);
    }

    INT_PTR onSize(WPARAM wParam, LPARAM lParam) override {
        rememberRect();
        return SelectItemDialog::onSize(wParam, lParam);
    }

    void onDestroy() override {
        SelectItemDialog::onDestroy();
        // Cleared here as well as on deactivation, so that no handle of a destroyed window stays
        // registered.
        setActiveModelessDialog(nullptr);
    }

    // The frame closes the window once this command has returned.
    void close() override {
        // Posted rather than destroyed on the spot: closing frees this object, and one of its own
        // methods, such as onItemChosen, is still running. Without a frame window nothing is
        // posted and the window stays open.
        if (HWND frame = programContext().frameWindow)
            PostMessageA(frame, kMsgCloseSelectionWindow, 0, 0);
    }

    void onItemChosen(ItemRecord& record) override {
        ItemListBox& target = *add_.listBox;
        // The line dates from the opening or last reuse of the window, and the list may have
        // become shorter since; then the list box keeps its own selection.
        if (add_.currentLine < target.count())
            target.select(add_.currentLine);
        ChosenItemSteps steps;
        steps.add = addSteps(add_);
        // Read anew for each chosen item, so a change of the preference applies from the next
        // choice on.
        steps.checkRequirements = preferences().checkReq;
        steps.satisfyRequirements = [this](ItemRecord& item) {
            return showItemRequirements(window_, add_.sheet, add_.list, item, false, nullptr);
        };
        const ChosenItemOutcome outcome = addChosenItem(add_, category(), record, steps);
        // Every other outcome counts as an added item, listFull included, so the total is
        // refreshed before the window asks to be closed.
        if (outcome == ChosenItemOutcome::notAdded)
            return;
        ++itemsAdded_;
        refreshListTotal(add_);
        if (outcome == ChosenItemOutcome::listFull)
            close();
    }

  private:
    // Runs on each move and resize, so the preference is current without a step at closing. A
    // minimized window is skipped, as its rectangle is not the one to restore. Edges become a
    // size: left 100 and right 500 store a width of 400.
    void rememberRect() {
        RECT rect{};
        if (!IsIconic(window_) && GetWindowRect(window_, &rect))
            preferences().selectItemDlgRect =
                WindowRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }

    AddItemRequest add_;
    int itemsAdded_ = 0;
};

// The target says what the window was opened for and means something only while window is set;
// closing leaves the old target in place.
struct OpenSelection {
    std::unique_ptr<SelectionWindow> window;
    SelectionTarget target;
};

OpenSelection& openSelection() {
    static OpenSelection open;
    return open;
}

// The nesting of the add command: a script may run one from inside another.
int addCommandDepth = 0;

class AddCommandScope {
  public:
    AddCommandScope() { ++addCommandDepth; }
    ~AddCommandScope() { --addCommandDepth; }
    AddCommandScope(const AddCommandScope&) = delete;
    AddCommandScope& operator=(const AddCommandScope&) = delete;
};

int addNewSublist(AddItemRequest& request) {
    auto sublist = std::make_unique<ItemRecord>();
    sublist->kind = kItemKindSublist;
    sublist->name = "Untitled";
    bool cancelled = false;
    const int added = addSelectedItem(request, std::move(sublist), cancelled, addSteps(request));
    // A cancelled add leaves the sheet unmarked even if the add itself returned nonzero.
    if (added && !cancelled)
        markSheetModified(request.sheet, 1);
    return added;
}

// Adds a copy, so the category keeps its own record. When copying runs out of memory, copyItem has
// already told the user and 0 is returned.
int addOnlyItem(AddItemRequest& request, const DataSheetCategory& category,
                const ItemRecord& only) {
    std::unique_ptr<ItemRecord> copy = copyItem(only, only.name, only.levelText);
    if (!copy)
        return 0;
    // The origin is noted only when it differs from the list's category: an item from "Spells"
    // added to a "Skills" list gets "Spells", while "skills" against "Skills" counts as the same.
    if (!equalTextNoCase(category.name, request.list->category))
        copy->editExtras().sourceCategory = category.name;
    bool cancelled = false;
    const int added = addSelectedItem(request, std::move(copy), cancelled, addSteps(request));
    if (added && !cancelled)
        markSheetModified(request.sheet, 1);
    return added;
}

void openSelectionWindow(const AddItemRequest& request, DataSheetCategory& category,
                         const SelectionTarget& target, bool forced) {
    OpenSelection& open = openSelection();
    // A forced opening replaces even a window with the same target; otherwise a matching one is
    // kept and brought to the front.
    if (open.window && (forced || !selectionWindowServes(open.target, target)))
        closeSelectionWindow();
    if (open.window) {
        open.window->reuseFor(request.currentLine);
        SetActiveWindow(open.window->getWindow());
        return;
    }
    SelectItemRequest dialog;
    dialog.owner = static_cast<HWND>(const_cast<void*>(request.owner));
    dialog.gameSystem = request.sheet->gameSystem;
    dialog.sheet = request.sheet;
    dialog.category = &category;
    dialog.targetList = request.list;
    dialog.displayCategory = request.selection;
    auto window = std::make_unique<SelectionWindow>(dialog, request);
    HWND handle = window->create();
    // A window that could not be created is freed here, with the slot still empty and the listener
    // not told.
    if (!handle)
        return;
    // Stored before it is shown, so that code running during ShowWindow already finds it through
    // selectionWindowHandle.
    open.window = std::move(window);
    open.target = target;
    ShowWindow(handle, SW_SHOW);
    tellListener(handle);
}

// Select Item on a list whose category no loaded data sheet fills: says so
// and offers to load one; false when the user declines.
bool offerToLoadDataSheet(HWND owner, const std::string& categoryName) {
    const int answer = showMessageCaption(
        owner, "Select Item", kMessageYesNo | kMessageQuestion,
        "No data sheet with items of the category \"%s\" is loaded.\n\nLoad a data sheet now?",
        categoryName.c_str());
    if (answer != kAnswerYes)
        return false;
    // Sent, not posted: the load command has finished when this returns, and the caller can look
    // for the category again.
    SendMessageA(programContext().frameWindow, WM_COMMAND, MAKEWPARAM(IDM_LOAD_DATA_SHEET, 0), 0);
    return true;
}

} // namespace

// Only the two direct adds can return 0. Declining to load, cancelling the category choice and
// opening the window all return 1.
int addListItem(HWND owner, CharacterSheet& sheet, SheetListRecord& list, ItemListBox& listBox,
                int currentLine, int command, const std::string& displayCategory) {
    AddCommandScope scope;
    AddItemRequest request{currentLine, &sheet, &list, owner, &listBox, displayCategory};
    if (command == IDM_NEW_SUBLIST)
        return addNewSublist(request);
    const ItemRecord* current = listBox.itemData(currentLine);
    const std::string name = offeredCategoryName(list, current);
    // A function because the lookup is repeated after a data sheet is loaded, which may have
    // brought the category in.
    auto offered = [&] {
        return sheet.gameSystem ? findOfferedCategory(*sheet.gameSystem, name, list, command)
                                : nullptr;
    };
    DataSheetCategory* category = offered();
    // Select Item ends here if the category is still missing after the offer; the other commands
    // go on to the category dialog.
    if (!category && command == IDM_NEW_ITEM && sheet.gameSystem) {
        if (offerToLoadDataSheet(owner, name))
            category = offered();
        if (!category)
            return 1;
    }
    // Without a category to offer the user picks one, and the window shows it
    // anew.
    const bool forced = !category;
    if (!category &&
        (!sheet.gameSystem || !runSelectCategoryDialog(owner, *sheet.gameSystem, category)))
        return 1;
    if (const ItemRecord* only = onlyItemOfCategory(*category))
        return addOnlyItem(request, *category, *only);
    const SelectionTarget target{category, textOrEmpty(sheet.ruleSet), &listBox, owner,
                                 displayCategory};
    openSelectionWindow(request, *category, target, forced);
    return 1;
}

HWND selectionWindowHandle() {
    const OpenSelection& open = openSelection();
    return open.window ? open.window->getWindow() : nullptr;
}

void closeSelectionWindow() {
    // Taken out of the slot first, so a nested call during DestroyWindow finds nothing open. The
    // object itself lives until this function returns, after its window is gone.
    std::unique_ptr<SelectionWindow> window = std::move(openSelection().window);
    if (!window)
        return;
    // Windows destroys an owned window along with its owner, so the handle may already be dead;
    // the listener is told all the same.
    if (HWND handle = window->getWindow(); handle && IsWindow(handle))
        DestroyWindow(handle);
    tellListener(nullptr);
}

void closeSelectionWindowOf(HWND window) {
    const OpenSelection& open = openSelection();
    if (open.window && open.window->owner() == window)
        closeSelectionWindow();
}

void closeSelectionWindowIfOverlapping(HWND window) {
    HWND selection = selectionWindowHandle();
    if (selection && window && rectsMeet(windowRect(selection), windowRect(window)))
        closeSelectionWindow();
}

void placeSelectionWindowBeside(HWND window) {
    if (HWND selection = selectionWindowHandle())
        moveWindowBeside(window, selection);
}

void setCheckRequirementsFlag(bool on) {
    preferences().checkReq = on;
    if (SelectionWindow* window = openSelection().window.get())
        window->showCheckRequirements(on);
}

void moveWindowBeside(HWND anchor, HWND window) {
    // Moving the window activates others that would move it again.
    static bool moving = false;
    if (moving || !anchor || !window)
        return;
    moving = true;
    RECT area{};
    // Stays empty when the work area can't be read, and the placement then gets no bounds.
    std::optional<PixelRect> workArea;
    if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0))
        workArea = PixelRect{area.left, area.top, area.right, area.bottom};
    // No result means the window may stay where it is.
    if (const std::optional<PixelRect> placed =
            placeWindowBeside(windowRect(anchor), windowRect(window), workArea))
        SetWindowPos(window, nullptr, placed->left, placed->top, placed->width(), placed->height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    moving = false;
}

void setSelectionWindowListener(SelectionWindowListener listener) {
    windowListener = listener;
}
