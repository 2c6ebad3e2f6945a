/*
 * These tests run the dialogs that ask for a macro argument's value, one that picks a single value
 * and one that builds a list, and check both what they show and the string they hand back. A test
 * sets up an argument type, passes it with a value to the fixture's ask, and a probe then works
 * the open dialog's controls from inside its message loop. The probe returns the button that ends
 * the dialog, so checks on controls belong in the probe and checks on the result after ask.
 * Refusals are read from the message recorder.
 */
#include "macros/macro_arg_types.h"
#include "mds/ui/macro_arg_dialog.h"
#include "resources/resource.h"
#include "sheet/game_systems.h"
#include "shell/ui/program_host.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/core/ui/scoped_program_context.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {

using Lines = std::vector<std::string>;

// Gives a game system name but a null record, so an argument type that looks values up through its
// context meets the case where there is no game system.
class NoGameSystem : public MacroArgContext {
  public:
    GameSystemRecord* gameSystem() override { return nullptr; }
    std::string gameSystemName() override { return "Emberfall"; }
};

// Members are built in the order they stand and destroyed in reverse, so the host exists before
// the program context and the recorder and goes after them.
class MacroArgDialogsTest : public testing::Test {
  protected:
    WindowQuestions<TestHost> host;

    // Runs the type's dialog on value; the probe drives it and names the
    // button that ends it.
    int ask(MacroArgType& type, std::string& value, const std::function<int(HWND)>& probe) {
        // askValue does not return while its dialog is open, which is why the probe is passed
        // beside it and not run after it. The tests below read the result as 1 for OK and 0 for
        // Cancel.
        return static_cast<int>(probeModalDialog(
            [&] { return type.askValue(nullptr, value, &context, nullptr); }, probe));
    }

    static std::string text(HWND dialog, int id) { return windowText(GetDlgItem(dialog, id)); }
    static int selection(HWND dialog, int id) {
        return static_cast<int>(SendDlgItemMessageA(dialog, id, LB_GETCURSEL, 0, 0));
    }
    static void select(HWND dialog, int id, int index) {
        // LB_SETCURSEL sends the parent no LBN_SELCHANGE, so the notification a user's click would
        // cause is sent by hand.
        SendDlgItemMessageA(dialog, id, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        notifyDialog(dialog, id, LBN_SELCHANGE);
    }
    static void click(HWND dialog, int id) { notifyDialog(dialog, id, BN_CLICKED); }
    static void type(HWND dialog, int id, const char* typed) {
        for (const char* c = typed; *c; ++c)
            SendDlgItemMessageA(dialog, id, WM_CHAR, static_cast<unsigned char>(*c), 0);
    }
    static void press(HWND dialog, int id, WPARAM key) {
        SendDlgItemMessageA(dialog, id, WM_KEYDOWN, key, 0);
        // Sent messages skip TranslateMessage, so the WM_CHAR that makes an edit control delete
        // has to follow by hand. The arrow keys produce no WM_CHAR.
        if (key == VK_BACK)
            SendDlgItemMessageA(dialog, id, WM_CHAR, VK_BACK, 0);
    }
    static std::pair<DWORD, DWORD> fieldSelection(HWND dialog, int id) {
        DWORD start = 0, end = 0;
        // The bounds come back through the two pointers; the end is one past the last selected
        // character, and equal bounds mean a bare caret.
        SendDlgItemMessageA(dialog, id, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                            reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }

    ScopedProgramContext program;
    MessageRecorder recorder;
    NoGameSystem context;
};

TEST_F(MacroArgDialogsTest, ChooseOpensOnTheCurrentValueAndTakesTheSelectedOne) {
    ChooseArgType size("size", "Size", "Pick a size:");
    size.values = {"Small", "Medium", "Large"};
    // Differs in case from the offered "Medium", which the dialog still finds at index 1.
    std::string value = "medium";
    std::string caption;
    bool fieldEnabled = true;
    int opened = -1;
    int result = ask(size, value, [&](HWND dialog) {
        // Copied out here because the dialog's window is gone once ask returns.
        caption = windowText(dialog);
        EXPECT_EQ(text(dialog, IDC_MACROARG_PROMPT), "Pick a size:");
        EXPECT_EQ(listBoxLines(dialog, IDC_CHOOSEVALUE_LIST), (Lines{"Small", "Medium", "Large"}));
        fieldEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_CHOOSEVALUE_VALUE));
        opened = selection(dialog, IDC_CHOOSEVALUE_LIST);
        select(dialog, IDC_CHOOSEVALUE_LIST, 2);
        EXPECT_EQ(text(dialog, IDC_CHOOSEVALUE_VALUE), "Large");
        return IDOK;
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(caption, "Size");
    EXPECT_FALSE(fieldEnabled);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(value, "Large");

    // The probe changes nothing and cancels; the value passed in must come back as it was, with 0
    // as the result.
    EXPECT_EQ(ask(size, value, [](HWND) { return IDCANCEL; }), 0);
    EXPECT_EQ(value, "Large");
}

TEST_F(MacroArgDialogsTest, TypingCompletesFromTheValuesUnlessItDeleted) {
    ChooseArgType size("size", "Size", "Pick a size:");
    // Two values begin with M, so one letter gives the first of them and the second letter has to
    // move on to the other.
    size.values = {"Small", "Medium", "Mighty", "Large"};
    size.allowOther = true;
    std::string value;
    int result = ask(size, value, [&](HWND dialog) {
        EXPECT_EQ(selection(dialog, IDC_CHOOSEVALUE_LIST), -1);
        type(dialog, IDC_CHOOSEVALUE_VALUE, "m");
        EXPECT_EQ(text(dialog, IDC_CHOOSEVALUE_VALUE), "Medium");
        // One letter was typed and five were filled in, so characters 1 to 6 are selected and the
        // next key replaces them. That is how "i" turns "Medium" into "Mi" and then "Mighty".
        EXPECT_EQ(fieldSelection(dialog, IDC_CHOOSEVALUE_VALUE), std::make_pair(1ul, 6ul));
        EXPECT_EQ(selection(dialog, IDC_CHOOSEVALUE_LIST), 1);
        type(dialog, IDC_CHOOSEVALUE_VALUE, "i");
        EXPECT_EQ(text(dialog, IDC_CHOOSEVALUE_VALUE), "Mighty");
        // Backspace removes the selected "ghty". Completing "Mi" again at once would put the same
        // letters back, so a deletion must not complete.
        press(dialog, IDC_CHOOSEVALUE_VALUE, VK_BACK);
        EXPECT_EQ(text(dialog, IDC_CHOOSEVALUE_VALUE), "Mi");
        press(dialog, IDC_CHOOSEVALUE_VALUE, VK_DOWN);
        EXPECT_EQ(text(dialog, IDC_CHOOSEVALUE_VALUE), "Large");
        EXPECT_EQ(selection(dialog, IDC_CHOOSEVALUE_LIST), 3);
        // Index 3 is the last value; Down stays there and does not wrap round.
        press(dialog, IDC_CHOOSEVALUE_VALUE, VK_DOWN);
        EXPECT_EQ(selection(dialog, IDC_CHOOSEVALUE_LIST), 3);
        // Emptied first so that "Huge" is typed from nothing. No value starts with H, so it stays
        // as typed, and allowOther lets it through.
        SetDlgItemTextA(dialog, IDC_CHOOSEVALUE_VALUE, "");
        type(dialog, IDC_CHOOSEVALUE_VALUE, "Huge");
        return IDOK;
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(value, "Huge");
}

TEST_F(MacroArgDialogsTest, AMissingListCategoryIsReportedAndOffersNothing) {
    ChooseArgType size("size", "Size", "Pick a size:");
    // The first entry names a category to draw values from. With no game system behind the context
    // it yields nothing but a message, while the plain entry after it is still offered.
    size.values = {"?list:Gear:", "Small"};
    std::string value;
    Lines lines;
    ask(size, value, [&](HWND dialog) {
        lines = listBoxLines(dialog, IDC_CHOOSEVALUE_LIST);
        return IDCANCEL;
    });
    EXPECT_EQ(lines, Lines{"Small"});
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].caption, "Incorrect Choice Directive");
}

TEST_F(MacroArgDialogsTest, ListOpensOnTheSplitValueAndJoinsItOnOk) {
    ListArgType skills("skills", "Skills", "Pick skills:", false);
    // The same string cuts the incoming value into entries and joins them again on OK.
    skills.terminator = ", ";
    skills.values = {"a", "b", "c", "d"};
    skills.allowOther = true;
    std::string value = "a, b, c";
    int result = ask(skills, value, [&](HWND dialog) {
        EXPECT_EQ(windowText(dialog), "Skills");
        EXPECT_EQ(listBoxLines(dialog, IDC_MACROLIST_SELECTED), (Lines{"a", "b", "c"}));
        EXPECT_EQ(listBoxLines(dialog, IDC_MACROLIST_OFFERED), Lines{"d"});
        EXPECT_FALSE(controlVisible(dialog, IDC_MACROLIST_PICK));
        // Up on the first entry and Down on the last have nowhere to go, so the order and the
        // selection must stay.
        select(dialog, IDC_MACROLIST_SELECTED, 0);
        click(dialog, IDC_MACROLIST_UP);
        select(dialog, IDC_MACROLIST_SELECTED, 2);
        click(dialog, IDC_MACROLIST_DOWN);
        EXPECT_EQ(listBoxLines(dialog, IDC_MACROLIST_SELECTED), (Lines{"a", "b", "c"}));
        EXPECT_EQ(selection(dialog, IDC_MACROLIST_SELECTED), 2);
        // Moves "c" from index 2 to 1, and the selection goes with it.
        click(dialog, IDC_MACROLIST_UP);
        EXPECT_EQ(listBoxLines(dialog, IDC_MACROLIST_SELECTED), (Lines{"a", "c", "b"}));
        EXPECT_EQ(selection(dialog, IDC_MACROLIST_SELECTED), 1);
        // These cancel out: a, c, b becomes c, a, b and then a, c, b again. That works without
        // selecting anew because the moved entry stays selected.
        click(dialog, IDC_MACROLIST_UP);
        click(dialog, IDC_MACROLIST_DOWN);
        return IDOK;
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(value, "a, c, b");
}

TEST_F(MacroArgDialogsTest, AddRefusesTheTerminatorAndValuesFailingTheCheck) {
    ListArgType numbers("numbers", "Numbers", "Numbers:", false);
    numbers.terminator = ", ";
    // The whole entry has to match: "12a" contains digits and is refused all the same.
    numbers.checkExpression = "[0-9]+";
    numbers.checkMessage = "Digits only";
    std::string value = "1";
    Lines captions;
    int result = ask(numbers, value, [&](HWND dialog) {
        // Without values to offer, values are typed; nothing to pick either.
        EXPECT_FALSE(controlVisible(dialog, IDC_MACROLIST_OFFERED));
        EXPECT_FALSE(controlVisible(dialog, IDC_MACROLIST_PICK));
        // With the offered list hidden, the selected list starts at that list's top and so uses
        // its room.
        EXPECT_EQ(controlRect(dialog, IDC_MACROLIST_SELECTED).top,
                  controlRect(dialog, IDC_MACROLIST_OFFERED).top);
        // The first holds the terminator and would be split in two on the next opening, the second
        // fails the expression, and the third is taken.
        for (const char* typed : {"3, 4", "12a", "12"}) {
            SetDlgItemTextA(dialog, IDC_MACROLIST_VALUE, typed);
            click(dialog, IDC_MACROLIST_ADD);
        }
        for (const MessageRequest& message : recorder.messages())
            captions.push_back(message.caption);
        EXPECT_EQ(listBoxLines(dialog, IDC_MACROLIST_SELECTED), (Lines{"1", "12"}));
        // The accepted text stays in the field, selected from 0 to 2, so that typing the next
        // value replaces it.
        EXPECT_EQ(fieldSelection(dialog, IDC_MACROLIST_VALUE), std::make_pair(0ul, 2ul));
        return IDOK;
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(captions, (Lines{"Value Not Allowed", "Error"}));
    EXPECT_EQ(recorder.texts()[1], "Digits only");
    EXPECT_EQ(value, "1, 12");
}

TEST_F(MacroArgDialogsTest, ATakenValueLeavesTheOfferUnlessDuplicatesAreAllowed) {
    // Both passes use a new type and an empty value, so nothing taken in the first is left in the
    // second.
    for (bool duplicates : {false, true}) {
        ListArgType skills("skills", "Skills", "Pick skills:", duplicates);
        skills.terminator = ";";
        skills.values = {"a", "b", "c"};
        std::string value;
        Lines taken, offeredAfterAdd, offeredAfterDelete;
        ask(skills, value, [&](HWND dialog) {
            EXPECT_FALSE(controlVisible(dialog, IDC_MACROLIST_VALUE));
            select(dialog, IDC_MACROLIST_OFFERED, 1);
            click(dialog, IDC_MACROLIST_ADD);
            taken = listBoxLines(dialog, IDC_MACROLIST_SELECTED);
            offeredAfterAdd = listBoxLines(dialog, IDC_MACROLIST_OFFERED);
            // Nothing is selected before this click, so Delete acts on the entry just added.
            click(dialog, IDC_MACROLIST_DELETE);
            offeredAfterDelete = listBoxLines(dialog, IDC_MACROLIST_OFFERED);
            return IDCANCEL;
        });
        EXPECT_EQ(taken, Lines{"b"});
        EXPECT_EQ(offeredAfterAdd, duplicates ? (Lines{"a", "b", "c"}) : (Lines{"a", "c"}));
        // Without duplicates "b" returns to its old place between "a" and "c". With them it had
        // not left the offer, so Delete must not add a second one.
        EXPECT_EQ(offeredAfterDelete, (Lines{"a", "b", "c"}));
    }
}

} // namespace
