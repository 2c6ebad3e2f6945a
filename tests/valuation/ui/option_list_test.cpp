// The option list of the item editors in a dialog of its own, over an item
// of the sample character, driven as the user would drive it.

#include "keywords/keyword_file_target.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_find.h"
#include "sheet/item_record.h"
#include "sheetfile/sheet_reader.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/core/ui/scoped_program_context.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_files.h"
#include "tests/support/ui/window_test.h"
#include "valuation/cost_modifiers.h"
#include "valuation/option_edit_context.h"
#include "valuation/sheet_release.h"
#include "valuation/ui/option_chooser.h"
#include "valuation/ui/option_list_box.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Tells the dialog it should show the item's cost again.
constexpr int kShowCostCommand = 104;

// What an item editor would hold for its option list: the item, the list window, how often the
// cost had to be shown again, and whether something was changed.
struct HostState {
    ItemRecord* item = nullptr;
    HWND list = nullptr;
    int costShown = 0;
    bool modified = false;
};

// Global because hostProc is a plain callback; SetUp replaces it for each test, so counts and
// flags start afresh.
HostState host;

// Plays the part of an item editor: it draws the rows, passes commands and steps on to the option
// list code, and counts the requests to show the cost.
INT_PTR CALLBACK hostProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_DRAWITEM:
        // The rows are owner-drawn, so the list box asks its parent to paint them.
        drawOptionListRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case kOptionStepMessage: {
        // The cast to short restores the sign of a downward step, which LOWORD would give as
        // 65535. A non-zero lParam makes the step five times as large.
        const int step = static_cast<short>(LOWORD(wParam)) * (lParam ? 5 : 1);
        optionListCommand(host.list, host.item->extras().options.get(), IDC_OPTLIST_STEP, step,
                          host.modified);
        return TRUE;
    }
    case WM_COMMAND:
        // Has to be caught before the general call below, which would take it for a command of the
        // option list.
        if (LOWORD(wParam) == kShowCostCommand) {
            ++host.costShown;
            return TRUE;
        }
        return optionListCommand(host.list, host.item->extras().options.get(), LOWORD(wParam),
                                 HIWORD(wParam), host.modified);
    default:
        return FALSE;
    }
    (void)dialog;
}

// Appends at the end of the chain by walking the owning pointers up to the empty one, so an empty
// chain needs no special case.
OptionRecord& appendOption(ItemRecord& item, int kind, const char* name, const char* value) {
    std::unique_ptr<OptionRecord>* slot = &item.editExtras().options;
    while (*slot)
        slot = &(*slot)->next;
    *slot = std::make_unique<OptionRecord>();
    (*slot)->kind = kind;
    (*slot)->name = name;
    (*slot)->value = value;
    return **slot;
}

// Appends a node to one level of the option tree. With a folder name it becomes a folder, whose
// children hang on firstChild; with null it is left for setOption to fill.
OptionTreeNode& appendNode(std::unique_ptr<OptionTreeNode>& chain, const char* folder) {
    std::unique_ptr<OptionTreeNode>* slot = &chain;
    while (*slot)
        slot = &(*slot)->next;
    *slot = std::make_unique<OptionTreeNode>();
    if (folder) {
        (*slot)->nodeFlags = OptionTreeNode::kFolder;
        (*slot)->folderName = folder;
    }
    return **slot;
}

void setOption(OptionTreeNode& node, int kind, const char* name, const char* value) {
    node.option.kind = kind;
    node.option.name = name;
    node.option.value = value;
}

// Holds the keys down, as GetKeyState sees them, while it lives.
class HeldKeys {
  public:
    // Sets both keys explicitly, so a key really held down during the run does not change the
    // result. The saved state is restored by the destructor.
    HeldKeys(bool control, bool shift) {
        GetKeyboardState(saved_);
        BYTE keys[256];
        GetKeyboardState(keys);
        // The high bit of a key's byte means that the key is down.
        keys[VK_CONTROL] = control ? 0x80 : 0;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    ~HeldKeys() { SetKeyboardState(saved_); }
    // A copy would restore the saved keyboard state a second time, at the wrong moment.
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

  private:
    BYTE saved_[256];
};

// Answers the dialogs that open, nested or one after the other, in turn:
// each answer looks at the dialog on top and names the command to post to it.
std::vector<std::function<int(HWND)>> pendingAnswers;
// Index of the next answer to give; once it equals the number of answers, the timer leaves open
// dialogs alone.
std::size_t nextAnswer = 0;

// Runs from the message loop of whichever modal dialog is open, which is how the test can act
// while the call that opened it is still waiting.
void CALLBACK answerTimer(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = findOpenDialog();
    if (!dialog || nextAnswer >= pendingAnswers.size())
        return;
    // The index moves on before the answer runs, so an answer that handles messages itself is not
    // called twice.
    const int command = pendingAnswers[nextAnswer++](dialog);
    // Posted and not sent, so the timer call returns before the dialog closes or opens another.
    // Posted messages are taken ahead of timer ticks, so the command is handled before the next
    // answer is due.
    PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

// Calls open, which blocks while dialogs are up, and lets the timer work through the answers.
// There has to be one answer for each dialog in the order they come to the top; a dialog that
// becomes active again after a nested one closes needs a further answer.
void answerDialogs(const std::function<void()>& open,
                   std::vector<std::function<int(HWND)>> answers) {
    pendingAnswers = std::move(answers);
    nextAnswer = 0;
    // A timer without a window belongs to the thread, so it ticks whatever dialog is on top.
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, answerTimer);
    open();
    KillTimer(nullptr, timer);
    // Notices a dialog that failed to open, which would otherwise leave its checks silently
    // undone.
    EXPECT_EQ(nextAnswer, pendingAnswers.size()) << "every dialog expected opened";
    pendingAnswers.clear();
}

class OptionListTest : public testing::Test {
  protected:
    void SetUp() override {
        // The list of game systems is shared by the whole program, so it is emptied before and
        // after each test.
        gameSystemList.clear();
        MemoryFileTarget file(readSampleFile("tamsin.chr"));
        KeywordFileContext context;
        context.file = &file;
        sheet.title = "tamsin.chr";
        ASSERT_TRUE(readCharacterSheet(sheet, context, 0, false));
        ASSERT_NE(sheet.gameSystem, nullptr);
        // Swordplay brings the option Style with it from the sample, which is why Style is row 0
        // in the tests.
        item = findItemByName(sheet.lists[1].firstItem.get(), "Swordplay", false);
        ASSERT_NE(item, nullptr);
        appendOption(*item, kOptionAdd, "Bonus", "+1");
        appendOption(*item, kOptionExp, "Twice", "x*2");
        // The two options were linked in by hand, so the modifiers have to be gathered again
        // before the total cost is worked out from them.
        computeItemModifiers(*item);
        computeTotalCost(*item);
        buildOptionTree();
        optionEditContext() = OptionEditContext{item, &sheet, -1};
        // Set before the dialog exists, because hostProc reads the item for any command it
        // receives.
        host = HostState{item};
        dialog =
            CreateDialogParamA(GetModuleHandleA(nullptr), "OptionListHost", nullptr, hostProc, 0);
        ASSERT_NE(dialog, nullptr);
        host.list = GetDlgItem(dialog, IDC_OPTLIST_LIST);
        // Attached before filling, with the message number under which the list reports its steps
        // to hostProc.
        attachOptionListBox(host.list, kOptionStepMessage, 0);
        ASSERT_EQ(fillOptionListBox(host.list, *item, item->extras().options.get()), 1);
        pumpMessages();
    }

    // Runs even when an assertion ended SetUp early, hence the check for a missing game system.
    void TearDown() override {
        // The window goes first, since its rows hold pointers to options that are released with
        // the sheet.
        DestroyWindow(dialog);
        // The edit context is shared too, and would otherwise keep pointing at the freed item.
        optionEditContext() = OptionEditContext{};
        if (sheet.gameSystem)
            sheet.gameSystem->optionDefinitions.reset();
        freeCharacterSheetData(sheet);
        gameSystemList.clear();
    }

    // Armour (Padding), then Sword (Edge, Finesse).
    void buildOptionTree() {
        std::unique_ptr<OptionTreeNode>& tree = sheet.gameSystem->optionDefinitions;
        OptionTreeNode& armour = appendNode(tree, "Armour");
        setOption(appendNode(armour.firstChild, nullptr), kOptionAdd, "Padding", "+1");
        OptionTreeNode& sword = appendNode(tree, "Sword");
        setOption(appendNode(sword.firstChild, nullptr), kOptionText, "Edge", "Keen");
        setOption(appendNode(sword.firstChild, nullptr), kOptionAdd, "Finesse", "+2");
    }

    // Sends the command as the control itself would. It returns when the handling is done, so for
    // a command that opens a dialog it returns after that dialog has closed.
    void command(int id, int notification = 0) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, notification),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }

    void select(std::vector<int> rows) {
        // An index of -1 addresses the whole list, so this clears the former selection.
        SendMessageA(host.list, LB_SETSEL, FALSE, -1);
        for (int row : rows)
            SendMessageA(host.list, LB_SETSEL, TRUE, row);
        // The last row named becomes the current one, which matters for pasting and stepping.
        if (!rows.empty())
            SendMessageA(host.list, LB_SETCARETINDEX, static_cast<WPARAM>(rows.back()), FALSE);
        // Selecting by message sends no notification, and without it the buttons would not follow.
        command(IDC_OPTLIST_LIST, LBN_SELCHANGE);
    }

    // Asks for the count first, as the second message needs a buffer large enough for the row
    // numbers.
    std::vector<int> selectedRows() const {
        std::vector<int> rows(
            static_cast<std::size_t>(SendMessageA(host.list, LB_GETSELCOUNT, 0, 0)));
        SendMessageA(host.list, LB_GETSELITEMS, rows.size(), reinterpret_cast<LPARAM>(rows.data()));
        return rows;
    }

    void pressArrow(WPARAM key, bool shift) {
        // The key state has to last while the message is handled. Sending it makes that certain; a
        // posted one would arrive after the keys were restored.
        HeldKeys keys(true, shift);
        SendMessageA(host.list, WM_KEYDOWN, key, 0);
    }

    Texts optionNames() const {
        Texts names;
        for (const OptionRecord* option = item->extras().options.get(); option;
             option = option->next.get())
            names.push_back(textOrEmpty(option->name));
        return names;
    }

    // Reads the names through the record pointer stored with each row. Compared with optionNames,
    // it shows whether the box still matches the chain after an edit.
    Texts rowOptionNames() const {
        Texts names;
        const auto count = SendMessageA(host.list, LB_GETCOUNT, 0, 0);
        for (LRESULT row = 0; row < count; ++row)
            names.push_back(textOrEmpty(
                reinterpret_cast<const OptionRecord*>(
                    SendMessageA(host.list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0))
                    ->name));
        return names;
    }

    std::string rowText(int row) const {
        // The extra character leaves room for the terminating zero that the list box writes;
        // returning c_str() cuts it off again.
        std::string text(
            static_cast<std::size_t>(SendMessageA(host.list, LB_GETTEXTLEN, row, 0)) + 1, '\0');
        SendMessageA(host.list, LB_GETTEXT, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(text.data()));
        return text.c_str();
    }

    // The index has to lie inside the chain, since the links are followed without a check.
    const std::string& valueOf(int index) const {
        const OptionRecord* option = item->extras().options.get();
        for (int i = 0; i < index; ++i)
            option = option->next.get();
        return textOrEmpty(option->value);
    }

    ScopedProgramContext program;
    MessageRecorder messages;
    CharacterSheet sheet;
    ItemRecord* item = nullptr;
    HWND dialog = nullptr;
};

TEST_F(OptionListTest, RowsFollowTheChainAndCtrlArrowsStepTheCurrentValue) {
    EXPECT_EQ(rowOptionNames(), (Texts{"Style", "Bonus", "Twice"}));
    EXPECT_NE(rowText(1).find("+1"), std::string::npos) << rowText(1);

    select({1});
    // Ctrl+Shift steps by five, so +1 becomes +6; Ctrl alone then takes one off. The plus sign is
    // kept.
    pressArrow(VK_UP, true);
    EXPECT_EQ(valueOf(1), "+6");
    pressArrow(VK_DOWN, false);
    EXPECT_EQ(valueOf(1), "+5");
    EXPECT_NE(rowText(1).find("+5"), std::string::npos) << rowText(1);
    EXPECT_GT(host.costShown, 0);
    EXPECT_TRUE(host.modified);

    select({2});
    pressArrow(VK_DOWN, false);
    EXPECT_EQ(valueOf(2), "x*2") << "an expression is not stepped";
    // The refused step must be silent, as no dialog is expected from holding an arrow key.
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(OptionListTest, PastedOptionsFollowTheCurrentRowSelectedAndDeleteRemovesThem) {
    select({0, 1, 2});
    command(IDC_OPTLIST_COPY);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_OPTLIST_PASTE)));
    // Leaves Bonus as the current row, so the copies belong between Bonus and Twice.
    select({1});
    command(IDC_OPTLIST_PASTE);
    EXPECT_EQ(optionNames(), (Texts{"Style", "Bonus", "Style", "Bonus", "Twice", "Twice"}));
    EXPECT_EQ(rowOptionNames(), optionNames());
    // The pasted rows replace the selection, so the delete that follows takes out just the copies.
    EXPECT_EQ(selectedRows(), (std::vector<int>{2, 3, 4}));

    command(IDC_OPTLIST_DELETE);
    EXPECT_EQ(optionNames(), (Texts{"Style", "Bonus", "Twice"}));
    EXPECT_EQ(rowOptionNames(), optionNames());
    // Nothing is selected after the delete, so there is nothing to edit.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_OPTLIST_EDIT)));
}

TEST_F(OptionListTest, ShiftCopyTakesEveryOption) {
    select({0});
    {
        // In a scope of its own, so Shift is up again before the paste.
        HeldKeys shift(false, true);
        command(IDC_OPTLIST_COPY);
    }
    select({2});
    command(IDC_OPTLIST_PASTE);
    // One row was selected, yet three options were copied, and they went in after the last row.
    EXPECT_EQ(optionNames(), (Texts{"Style", "Bonus", "Twice", "Style", "Bonus", "Twice"}));
}

TEST_F(OptionListTest, EditOpensTheValueDialogWhoseOkWritesTheValue) {
    select({1});
    // Cancel comes first and has to leave +1 in place; the second round then starts from the
    // unchanged value and stores +3.
    for (const auto& [button, typed, after] :
         {std::tuple{IDCANCEL, "+9", "+1"}, std::tuple{IDOK, "+3", "+3"}}) {
        std::string caption;
        probeModalDialog(
            [&] {
                command(IDC_OPTLIST_EDIT);
                return 0;
            },
            [&](HWND editor) {
                caption = windowText(editor);
                SetDlgItemTextA(editor, IDC_OPTEDIT_VALUE, typed);
                return button;
            });
        EXPECT_EQ(caption, "Bonus");
        EXPECT_EQ(valueOf(1), after);
    }
    EXPECT_NE(rowText(1).find("+3"), std::string::npos) << rowText(1);
}

TEST_F(OptionListTest, ShiftEditOpensTheFullEditorWhereARenameKeepsTheOriginalName) {
    select({1});
    std::string type;
    answerDialogs(
        [&] {
            // Shift is held while the command is sent, as that is when the list decides which of
            // the two editors to open.
            HeldKeys shift(false, true);
            command(IDC_OPTLIST_EDIT);
        },
        {[&](HWND editor) {
            type = windowText(GetDlgItem(editor, IDC_OPTEDIT_TYPE));
            SetDlgItemTextA(editor, IDC_OPTEDIT_NAME, "Boost");
            return IDOK;
        }});
    EXPECT_EQ(type, "Addition");
    EXPECT_EQ(item->extras().options->next->name, "Boost");
    // A rename changes the name shown, while the name the option had before is kept in sourceName.
    EXPECT_EQ(item->extras().options->next->sourceName, "Bonus");
}

TEST_F(OptionListTest, TheChooserOpensAtTheItemsFolderAndAddsTheChosenOption) {
    select({0});
    const double cost = item->totalCost;
    Texts editorCaptions;
    std::vector<int> openRows;
    Texts namesAfterCancel;
    // Starts at a value the cost is not expected to have, so an answer that never ran cannot pass
    // for a match.
    double costAfterCancel = -1;
    // Makes an answer for the option editor that notes its caption and closes it with the given
    // button.
    auto editorAnswer = [&](int button) {
        return [&editorCaptions, button](HWND editor) {
            editorCaptions.push_back(windowText(editor));
            return button;
        };
    };
    // Five answers for two rounds: the chooser accepts Finesse, its editor is cancelled, the
    // chooser is back on top and accepts again, the editor is confirmed, and the chooser is
    // closed.
    answerDialogs([&] { command(IDC_OPTLIST_NEW); },
                  {[&](HWND chooser) {
                       HWND tree = GetDlgItem(chooser, IDC_SELECTOPTION_LIST);
                       openRows.push_back(static_cast<int>(SendMessageA(tree, LB_GETCOUNT, 0, 0)));
                       openRows.push_back(static_cast<int>(SendMessageA(tree, LB_GETCURSEL, 0, 0)));
                       // With Sword open the rows are Armour, Sword, Edge and Finesse, so Finesse
                       // is row 3.
                       SendMessageA(tree, LB_SETCURSEL, 3, 0); // Finesse
                       return IDOK;
                   },
                   editorAnswer(IDCANCEL),
                   [&](HWND) {
                       // Looked at while the chooser is still open, between the cancelled editor
                       // and the second attempt.
                       namesAfterCancel = optionNames();
                       costAfterCancel = item->totalCost;
                       return IDOK;
                   },
                   editorAnswer(IDOK), [](HWND) { return IDCANCEL; }});
    EXPECT_EQ(openRows, (std::vector<int>{4, 1})) << "Sword open and selected";
    EXPECT_EQ(editorCaptions, (Texts{"Finesse", "Finesse"}));
    EXPECT_EQ(namesAfterCancel, (Texts{"Style", "Bonus", "Twice"}));
    // Cancelling has to undo the trial option's effect on the cost as well as its place in the
    // chain.
    EXPECT_EQ(costAfterCancel, cost);
    // The cancelled option took the selection with it: the next one goes to the end.
    EXPECT_EQ(optionNames(), (Texts{"Style", "Bonus", "Twice", "Finesse"}));
    EXPECT_EQ(rowOptionNames(), optionNames());
    EXPECT_TRUE(host.modified);
}

} // namespace
