/*
 * Runs a modal dialog that edits one directive text as a kind plus a panel of controls. Choosing a
 * kind swaps in that kind's controls, parses the text into a field model and writes the model to
 * the controls; OK reads the controls back and builds the text from them. Tables of control id and
 * model member drive both directions, so the same code serves each panel. While the dialog is open
 * the entries list box holds the current entries, and the model's copy is refreshed by reading the
 * controls before it is used.
 */
#include "datasheets/ui/auto_item_editor.h"

#include "core/host.h"
#include "core/ui/dialog_base.h"
#include "datasheets/auto_item_directive.h"
#include "items/ui/select_category_dialog.h"
#include "items/ui/select_item_dialog.h"
#include "sheet/game_systems.h"
#include "sheet/item_record.h"

#include <span>
#include <string_view>
#include <vector>

namespace {

// Ids from 200 up belong to the panels and are reused between them, so the same id can show a
// different model member from one panel to the next.
enum EditorControl : int {
    kKindList = 100,
    kArgumentsFrame = 101,
    kCategory = 200,
    kName = 201,
    kAddAs = 202,
    kValue = 203,
    kBrowse = 204,
    kTitle = 205,
    kFromCount = 206,
    kToCount = 207,
    kEntries = 208,
    kAddEntry = 209,
    kDeleteEntry = 210,
    kEntryUp = 211,
    kEntryDown = 212,
    kChangeEntry = 213,
};

constexpr int kHelpContext = 242;

// Which field of the model a panel control shows.
struct FieldControl {
    // The pointer to member lets readFields and writeFields loop over a panel's controls without
    // knowing which member each one shows.
    int id;
    std::string DirectiveFields::*field;
};

constexpr FieldControl kArgumentFields[] = {{kValue, &DirectiveFields::value}};
constexpr FieldControl kOptionFields[] = {{kName, &DirectiveFields::name},
                                          {kAddAs, &DirectiveFields::addAs},
                                          {kValue, &DirectiveFields::value}};
constexpr FieldControl kItemFields[] = {{kCategory, &DirectiveFields::category},
                                        {kName, &DirectiveFields::name},
                                        {kAddAs, &DirectiveFields::addAs},
                                        {kValue, &DirectiveFields::value}};
constexpr FieldControl kGenericFields[] = {{kValue, &DirectiveFields::text}};
constexpr FieldControl kChooseFields[] = {{kTitle, &DirectiveFields::title},
                                          {kFromCount, &DirectiveFields::fromCount},
                                          {kToCount, &DirectiveFields::toCount},
                                          {kName, &DirectiveFields::name},
                                          {kValue, &DirectiveFields::value}};
// Here kName shows option and kTitle shows title, while the next table binds the same two ids to
// name and prompt.
constexpr FieldControl kSelOptValueFields[] = {{kTitle, &DirectiveFields::title},
                                               {kName, &DirectiveFields::option},
                                               {kValue, &DirectiveFields::value}};
constexpr FieldControl kSetValFields[] = {{kTitle, &DirectiveFields::prompt},
                                          {kValue, &DirectiveFields::variable},
                                          {kName, &DirectiveFields::name}};

// Each panel has its own template name, so an equal name also means an equal field table.
// chooseKind relies on this when it keeps the controls on screen.
struct PanelLayout {
    const char* templateName;
    std::span<const FieldControl> fields;
    bool hasList;
};

PanelLayout panelLayout(DirectivePanel panel) {
    switch (panel) {
    case DirectivePanel::argument:
        return {"AutoItemArg", kArgumentFields, false};
    case DirectivePanel::option:
        return {"AutoItemOption", kOptionFields, false};
    case DirectivePanel::item:
        return {"AutoItemItem", kItemFields, false};
    case DirectivePanel::generic:
        return {"AutoItemUnknown", kGenericFields, false};
    case DirectivePanel::choose:
        return {"AutoItemChoose", kChooseFields, true};
    case DirectivePanel::selOptValue:
        return {"AutoItemSelOptValue", kSelOptValueFields, true};
    case DirectivePanel::setVal:
        return {"AutoItemSetVal", kSetValFields, true};
    case DirectivePanel::none:
        break;
    }
    // A kind without arguments still gets a template, with no fields to read or write.
    return {"AutoItemNoArgs", {}, false};
}

// The panel dialog exists only while showPanel copies its controls, so it handles no messages.
INT_PTR CALLBACK emptyPanelProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

class AutoItemEditor : public DialogBase {
  public:
    AutoItemEditor(HWND parent, GameSystemRecord* gameSystem, std::string& text)
        : DialogBase("AutoItem", parent, kHelpContext), gameSystem_(gameSystem), text_(text) {}

  protected:
    BOOL onInitDialog() override;
    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override;

  private:
    void showPanel(const char* templateName);
    void chooseKind(const DirectiveKind* kind, std::string_view text);
    void readFields();
    void writeFields();
    void fillEntries();
    void fillCategories();
    int entrySelection() const;
    std::string entryText(int index) const;
    void insertEntry(int index, const std::string& text);
    void selectEntry();
    void addEntry(bool replace);
    void deleteEntry();
    void moveEntry(int step);
    void browse();
    bool browseCategory(DataSheetCategory*& category);
    void accept();
    bool listCommand(int id, int notification);

    GameSystemRecord* gameSystem_; // not owned
    // The caller's string, assigned only in accept after a successful build; cancelling therefore
    // leaves it as it was.
    std::string& text_;
    // Null until a kind is chosen; the panel commands run only when it is set.
    const DirectiveKind* current_ = nullptr;
    std::string panelTemplate_;
    std::vector<HWND> panelControls_;
    DirectiveFields fields_;
};

BOOL AutoItemEditor::onInitDialog() {
    HWND list = getItem(kKindList);
    for (const DirectiveKind* kind : directiveKindsInListOrder()) {
        const auto row =
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kind->displayName));
        // The row carries its kind as item data, so later lookups don't depend on the order in
        // which the list box keeps its rows.
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(kind));
    }
    if (const DirectiveKind* kind = directiveKindOf(text_)) {
        const auto count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT row = 0; row < count; ++row) {
            if (SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0) ==
                reinterpret_cast<LRESULT>(kind))
                SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        }
        // Selecting a row by message sends no LBN_SELCHANGE, so the panel has to be filled by a
        // direct call.
        chooseKind(kind, text_);
    }
    centerDialog();
    return TRUE;
}

// The panel's controls are copied from its template into the editor, inside
// the Arguments frame, so that they take part in the editor's tab order.
void AutoItemEditor::showPanel(const char* templateName) {
    // Kinds that share a template keep the existing controls, along with what was typed in them.
    if (panelTemplate_ == templateName)
        return;
    // The old controls go first because panels share ids, and a lookup by id could otherwise find
    // a control of the former panel.
    for (HWND control : panelControls_)
        DestroyWindow(control);
    panelControls_.clear();
    panelTemplate_ = templateName;
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window_, GWLP_HINSTANCE));
    HWND panel = CreateDialogParamA(instance, templateName, window_, emptyPanelProc, 0);
    if (!panel)
        return;
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(window_, WM_GETFONT, 0, 0));
    POINT offset{};
    RECT frame{};
    GetWindowRect(getItem(kArgumentsFrame), &frame);
    // A RECT is passed as two points, which turns both corners from screen into client
    // coordinates.
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&frame), 2);
    TEXTMETRICA metrics{};
    HDC dc = GetDC(window_);
    // The dialog's font is selected to measure it, and the former one is put back before the
    // device context is released.
    HGDIOBJ previousFont = SelectObject(dc, font);
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previousFont);
    ReleaseDC(window_, dc);
    // Shifts the controls one average character right and one line down from the frame's corner,
    // clear of its border and caption.
    offset.x = frame.left + metrics.tmAveCharWidth;
    offset.y = frame.top + metrics.tmHeight;
    // Tab order follows window order, so the first control is placed after the frame and each
    // later one after the control before it.
    HWND previous = getItem(kArgumentsFrame);
    for (HWND source = GetWindow(panel, GW_CHILD); source;
         source = GetWindow(source, GW_HWNDNEXT)) {
        char className[64] = "";
        GetClassNameA(source, className, sizeof className);
        char text[256] = "";
        GetWindowTextA(source, text, sizeof text);
        RECT place{};
        GetWindowRect(source, &place);
        MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&place), 2);
        // WS_VISIBLE is added because the copies are created directly, with no later call to show
        // them.
        DWORD style = static_cast<DWORD>(GetWindowLongPtrA(source, GWL_STYLE)) | WS_VISIBLE;
        int height = place.bottom - place.top;
        if (lstrcmpiA(className, "ListBox") == 0)
            style |= WS_VSCROLL;
        // A combo box's window rectangle covers only its closed part, while the height given at
        // creation includes the drop-down list: 21 pixels closed become 210.
        if (lstrcmpiA(className, "ComboBox") == 0)
            height *= 10;
        HWND control = CreateWindowExA(
            static_cast<DWORD>(GetWindowLongPtrA(source, GWL_EXSTYLE)), className, text, style,
            place.left + offset.x, place.top + offset.y, place.right - place.left, height, window_,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(GetDlgCtrlID(source))), instance, nullptr);
        if (!control)
            continue;
        // A control made by CreateWindowExA doesn't take over the dialog's font by itself.
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control;
        panelControls_.push_back(control);
    }
    // Destroys the source controls too, as they are children of the panel; the copies belong to
    // the editor window and stay.
    DestroyWindow(panel);
}

// Switches to a kind and fills its panel from text, which is empty when the user picks a kind from
// the list. A null kind only clears current_, which turns the panel's commands off.
void AutoItemEditor::chooseKind(const DirectiveKind* kind, std::string_view text) {
    current_ = kind;
    if (!kind)
        return;
    const PanelLayout layout = panelLayout(kind->panel);
    // With the same template the typed values are read into the model before loadDirective gets
    // it; another template starts from an empty model.
    if (panelTemplate_ == layout.templateName) {
        readFields();
    } else {
        fields_ = DirectiveFields{};
        showPanel(layout.templateName);
    }
    // Resetting a combo box also clears its edit text, so the categories are filled in before
    // writeFields sets the category.
    if (kind->panel == DirectivePanel::item)
        fillCategories();
    loadDirective(*kind, text, fields_);
    // Only a directive that came with text shows its first entry in the fields.
    if (layout.hasList && !text.empty() && !fields_.entries.empty())
        selectDirectiveListEntry(kind->panel, fields_.entries.front(), fields_);
    writeFields();
    if (layout.hasList) {
        fillEntries();
        // insertEntry selects each row it adds, which leaves the last one selected; this goes back
        // to the first.
        SendMessageA(getItem(kEntries), LB_SETCURSEL, 0, 0);
    }
}

void AutoItemEditor::readFields() {
    if (!current_)
        return;
    const PanelLayout layout = panelLayout(current_->panel);
    for (const FieldControl& each : layout.fields)
        getItemText(each.id, fields_.*each.field);
    if (!layout.hasList)
        return;
    // Rebuilt from the list box, since adding, moving and deleting entries change only its rows.
    fields_.entries.clear();
    const auto count = SendMessageA(getItem(kEntries), LB_GETCOUNT, 0, 0);
    for (int index = 0; index < count; ++index)
        fields_.entries.push_back(entryText(index));
}

void AutoItemEditor::writeFields() {
    for (const FieldControl& each : panelLayout(current_->panel).fields)
        setItemText(each.id, fields_.*each.field);
}

void AutoItemEditor::fillEntries() {
    SendMessageA(getItem(kEntries), LB_RESETCONTENT, 0, 0);
    // Index -1 makes LB_INSERTSTRING append, which keeps the entries in their order.
    for (const std::string& entry : fields_.entries)
        insertEntry(-1, entry);
}

void AutoItemEditor::fillCategories() {
    HWND combo = getItem(kCategory);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    if (!gameSystem_)
        return;
    for (const DataSheetCategory& category : gameSystem_->categories)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(category.name.c_str()));
}

// Gives LB_ERR, which is -1, when no row is selected; callers test for a negative value or add one
// to it.
int AutoItemEditor::entrySelection() const {
    return static_cast<int>(SendMessageA(getItem(kEntries), LB_GETCURSEL, 0, 0));
}

std::string AutoItemEditor::entryText(int index) const {
    HWND list = getItem(kEntries);
    const auto length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0)
        return {};
    // One extra character for the terminating null that LB_GETTEXT writes; it is cut off again
    // below.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Uses LB_INSERTSTRING because it puts the row exactly at index, without sorting, and then selects
// that row.
void AutoItemEditor::insertEntry(int index, const std::string& text) {
    const auto row = SendMessageA(getItem(kEntries), LB_INSERTSTRING, static_cast<WPARAM>(index),
                                  reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(getItem(kEntries), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

void AutoItemEditor::selectEntry() {
    const int selected = entrySelection();
    if (selected < 0)
        return;
    // The other fields are read first, so that writeFields puts back what the user typed in those
    // the entry doesn't replace.
    readFields();
    selectDirectiveListEntry(current_->panel, entryText(selected), fields_);
    writeFields();
}

// Builds an entry from the fields and puts it after the selected row, or in place of that row when
// replace is set.
void AutoItemEditor::addEntry(bool replace) {
    readFields();
    std::string entry, error, caption;
    if (!directiveListEntry(current_->panel, fields_, entry, error, caption)) {
        // An empty error means the entry is refused without a message.
        if (!error.empty())
            showMessageCaption(window_, caption.c_str(), kMessageExclamation, "%s", error.c_str());
        return;
    }
    const int selected = entrySelection();
    if (replace) {
        if (selected < 0)
            return;
        SendMessageA(getItem(kEntries), LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
        // The row's index still fits after the deletion: replacing row 2 of three leaves two rows,
        // and inserting at 2 appends.
        insertEntry(selected, entry);
        return;
    }
    // With no selection, -1 + 1 puts the entry at the top; with row 2 selected it becomes row 3.
    insertEntry(selected + 1, entry);
    if (current_->panel == DirectivePanel::choose) {
        // Focus goes to the name with its text selected, so typing the next choice overwrites the
        // last one.
        SetFocus(getItem(kName));
        SendMessageA(getItem(kName), EM_SETSEL, 0, -1);
    } else {
        selectEntry();
    }
}

void AutoItemEditor::deleteEntry() {
    HWND list = getItem(kEntries);
    const int selected = entrySelection();
    if (selected < 0)
        return;
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
    const int left = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    // Selects the row that moved up, or the new last one: deleting row 2 of three selects row 1.
    // Deleting the only row gives -1, which clears the selection.
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(selected < left ? selected : left - 1), 0);
}

void AutoItemEditor::moveEntry(int step) {
    const int from = entrySelection();
    const int to = from + step;
    const int count = static_cast<int>(SendMessageA(getItem(kEntries), LB_GETCOUNT, 0, 0));
    if (from < 0 || to < 0 || to >= count)
        return;
    const std::string text = entryText(from);
    SendMessageA(getItem(kEntries), LB_DELETESTRING, static_cast<WPARAM>(from), 0);
    // The target counts rows after the removal: moving B down in A, B, C leaves A, C, and
    // inserting at 2 gives A, C, B.
    insertEntry(to, text);
}

bool AutoItemEditor::browseCategory(DataSheetCategory*& category) {
    // True only when there is a game system, the dialog was confirmed and a category was really
    // chosen.
    return gameSystem_ && runSelectCategoryDialog(window_, *gameSystem_, category) == 1 && category;
}

// Item: the chosen item's name goes into the name field (the category is
// asked for when none is typed). Choose: each chosen item becomes an entry.
void AutoItemEditor::browse() {
    readFields();
    DataSheetCategory* category = nullptr;
    if (current_->panel == DirectivePanel::item && !fields_.category.empty()) {
        // A typed category must exist in the game system; without a game system the lookup counts
        // as failed and shows the same message.
        category =
            gameSystem_ ? findGameSystemCategory(*gameSystem_, fields_.category, true) : nullptr;
        if (!category) {
            showMessageCaption(window_, "No Data Available", kMessageInformation,
                               "There is no category called %s.", fields_.category.c_str());
            return;
        }
    } else if (!browseCategory(category)) {
        return;
    }
    SelectItemRequest request;
    request.owner = window_;
    request.gameSystem = gameSystem_;
    request.category = category;
    request.centre = true;
    ItemRecord* item = nullptr;
    if (runSelectItemDialog(request, item) != 1 || !item)
        return;
    if (current_->panel == DirectivePanel::item) {
        setItemText(kName, textOrEmpty(item->name));
        return;
    }
    // The new entry goes after the selected row and becomes the selection, so items chosen one
    // after another keep their order.
    insertEntry(entrySelection() + 1, textOrEmpty(item->name));
}

void AutoItemEditor::accept() {
    // With no kind chosen, OK closes the dialog and leaves the caller's text alone.
    if (current_) {
        readFields();
        std::string text, error;
        // A failed build keeps the dialog open with the fields as typed; the general message
        // stands in when the builder gives none.
        if (!buildDirective(*current_, fields_, text, error)) {
            showMessageCaption(window_, "Automatic Item Error", kMessageInformation, "%s",
                               error.empty() ? "Automatic item not correctly formatted."
                                             : error.c_str());
            return;
        }
        text_ = text;
    }
    end(1);
}

// Returns true for each id it knows, even for a notification it ignores, so that those don't go on
// to the base class.
bool AutoItemEditor::listCommand(int id, int notification) {
    switch (id) {
    case kEntries:
        if (notification == LBN_SELCHANGE)
            selectEntry();
        return true;
    case kAddEntry:
        addEntry(false);
        return true;
    case kChangeEntry:
        addEntry(true);
        return true;
    case kDeleteEntry:
        deleteEntry();
        return true;
    case kEntryUp:
    case kEntryDown:
        moveEntry(id == kEntryUp ? -1 : 1);
        return true;
    default:
        return false;
    }
}

BOOL AutoItemEditor::onCommand(int id, WPARAM wParam, LPARAM lParam) {
    const int notification = HIWORD(wParam);
    switch (id) {
    case kKindList:
        if (notification == LBN_SELCHANGE) {
            HWND list = getItem(kKindList);
            const auto row = SendMessageA(list, LB_GETCURSEL, 0, 0);
            // Both a missing selection and LB_ERR must end as a null kind; LB_ERR is -1 and would
            // otherwise pass for a pointer.
            const LRESULT data =
                row < 0 ? 0 : SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
            chooseKind(data && data != LB_ERR ? reinterpret_cast<const DirectiveKind*>(data)
                                              : nullptr,
                       "");
        }
        return TRUE;
    case IDOK:
        accept();
        return TRUE;
    case IDCANCEL:
        end(2);
        return TRUE;
    default:
        break;
    }
    // Everything below reads current_, so without a kind the command goes straight to the base
    // class.
    if (!current_)
        return DialogBase::onCommand(id, wParam, lParam);
    if (id == kBrowse) {
        browse();
        return TRUE;
    }
    // The entry commands are handled only on panels that have a list.
    if (panelLayout(current_->panel).hasList && listCommand(id, notification))
        return TRUE;
    return DialogBase::onCommand(id, wParam, lParam);
}

} // namespace

INT_PTR runAutoItemEditor(HWND parent, GameSystemRecord* gameSystem, std::string& text) {
    AutoItemEditor editor(parent, gameSystem, text);
    return editor.doModal();
}
