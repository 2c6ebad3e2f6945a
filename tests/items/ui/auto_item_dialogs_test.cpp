// The dialogs of automatic items, driven as the user would drive them.

#include "items/ui/choose_items_dialog.h"
#include "items/ui/choose_value_dialog.h"
#include "items/ui/item_reference_dialog.h"
#include "items/ui/option_value_dialog.h"
#include "resources/resource.h"
#include "sheet/item_record.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/core/ui/scoped_program_context.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

// The message numbers are parameters because the same control id belongs to a list box in some
// dialogs and to a combo box in another. Each buffer has one byte more than the text for the
// closing null, and adding the line through c_str() leaves that byte out, so the lines compare
// equal to plain strings.
Names listLines(HWND dialog, UINT countMessage, UINT lengthMessage, UINT textMessage) {
    HWND control = GetDlgItem(dialog, IDC_AUTO_LIST);
    Names lines;
    const LRESULT count = SendMessageA(control, countMessage, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::string text(static_cast<std::size_t>(SendMessageA(control, lengthMessage, i, 0)) + 1,
                         '\0');
        SendMessageA(control, textMessage, i, reinterpret_cast<LPARAM>(text.data()));
        lines.push_back(text.c_str());
    }
    return lines;
}

Names listBoxLines(HWND dialog) {
    return listLines(dialog, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
}

// Tells the dialog what the list did, as a click would.
void notifyList(HWND dialog, int notification) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_AUTO_LIST, notification),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_AUTO_LIST)));
}

// The text must be the whole line, including a cost such as " [2]". A text that is not found gives
// -1, which LB_SETSEL would take as all lines. LB_SETSEL works only on lists with multiple
// selection and LB_SETCURSEL only on the others, so `multiple` has to fit the dialog.
void selectLine(HWND dialog, const char* text, bool multiple) {
    HWND list = GetDlgItem(dialog, IDC_AUTO_LIST);
    const LRESULT line = SendMessageA(list, LB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(text));
    if (multiple)
        SendMessageA(list, LB_SETSEL, TRUE, line);
    else
        SendMessageA(list, LB_SETCURSEL, line, 0);
    // A list box sends no notification when a program changes the selection, so the dialog would
    // not update its counts or its OK button without this.
    notifyList(dialog, LBN_SELCHANGE);
}

bool okEnabled(HWND dialog) {
    return IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
}

class AutoItemDialogsTest : public testing::Test {
  private:
    ScopedProgramContext program_;
};

TEST_F(AutoItemDialogsTest, ChooseItemsCountsTheSelectionAndItsCost) {
    ChooseItemsRequest request;
    request.title = "A weapon";
    request.minimum = 1;
    request.maximum = 2;
    request.showCost = true;
    // Names and costs belong together by position. They are not in alphabetical order on purpose:
    // the dialog sorts its lines, and the result must still refer to this order.
    request.names = {"Sling", "Dagger", "Short Sword"};
    request.costs = {2.0, 5.0, 12.0};
    std::vector<std::string> seen;
    std::vector<bool> okStates;
    const INT_PTR result = probeModalDialog(
        [&] { return runChooseItemsDialog(nullptr, request); },
        [&](HWND dialog) {
            seen.push_back(windowText(dialog));
            seen.push_back(windowText(GetDlgItem(dialog, IDC_AUTO_PROMPT)));
            seen.push_back(windowText(GetDlgItem(dialog, IDC_AUTO_COUNTS)));
            for (const std::string& line : listBoxLines(dialog))
                seen.push_back(line);
            okStates.push_back(okEnabled(dialog));
            selectLine(dialog, "Sling [2]", true);
            selectLine(dialog, "Short Sword [12]", true);
            seen.push_back(windowText(GetDlgItem(dialog, IDC_AUTO_COUNTS)));
            okStates.push_back(okEnabled(dialog));
            // A third item exceeds the maximum of 2, so OK must be disabled although the selection
            // itself is allowed.
            selectLine(dialog, "Dagger [5]", true);
            okStates.push_back(okEnabled(dialog));
            // Taking the third item away must enable OK again. The line is looked up anew because
            // the dialog decides the order.
            SendDlgItemMessageA(dialog, IDC_AUTO_LIST, LB_SETSEL, FALSE,
                                SendDlgItemMessageA(dialog, IDC_AUTO_LIST, LB_FINDSTRINGEXACT, -1,
                                                    reinterpret_cast<LPARAM>("Dagger [5]")));
            notifyList(dialog, LBN_SELCHANGE);
            okStates.push_back(okEnabled(dialog));
            return IDOK;
        });
    EXPECT_EQ(result, kQuestionOk);
    EXPECT_EQ(
        seen,
        (Names{"A weapon", "Choose from 1 to 2 items. Click an item in the list to choose it.",
               "0 of 3 items selected. Total Cost: 0.", "Dagger [5]", "Short Sword [12]",
               "Sling [2]", "2 of 3 items selected. Total cost: 14."}));
    // OK follows the limits 1 to 2 at each step: none selected, two, three, then two again.
    EXPECT_EQ(okStates, (std::vector<bool>{false, true, false, true}));
    // The flags follow the order of the request, not that of the list: Sling, Dagger, Short Sword.
    EXPECT_EQ(request.chosen, (std::vector<bool>{true, false, true}));
}

TEST_F(AutoItemDialogsTest, ChoosingOneItemTakesADoubleClick) {
    ChooseItemsRequest request;
    request.title = "One only";
    request.minimum = 1;
    request.maximum = 1;
    request.names = {"Rope", "Lantern"};
    request.costs = {0.0, 0.0};
    // Starts with the value the test does not expect, so the check fails if the callback never
    // runs.
    bool countsShown = true;
    LONG style = 0;
    const INT_PTR result =
        probeModalDialog([&] { return runChooseItemsDialog(nullptr, request); },
                         [&](HWND dialog) {
                             countsShown = controlVisible(dialog, IDC_AUTO_COUNTS);
                             style = GetWindowLongA(GetDlgItem(dialog, IDC_AUTO_LIST), GWL_STYLE);
                             selectLine(dialog, "Rope", false);
                             // With a maximum of one, a double click both chooses and accepts. The
                             // dialog has then been told to close, so the callback returns 0 and
                             // sends no further command.
                             notifyList(dialog, LBN_DBLCLK);
                             return 0;
                         });
    EXPECT_EQ(result, kQuestionOk);
    EXPECT_FALSE(countsShown);
    // A single choice needs no list with multiple selection, and the line with the counts is
    // hidden.
    EXPECT_EQ(style & LBS_MULTIPLESEL, 0);
    EXPECT_EQ(request.chosen, (std::vector<bool>{true, false}));
}

TEST_F(AutoItemDialogsTest, CancelChoosesNothing) {
    ChooseItemsRequest request;
    request.title = "Any";
    request.names = {"Rope"};
    request.costs = {0.0};
    // Filled in beforehand, so the test can tell that Cancel leaves the flags alone although a
    // line was selected.
    request.chosen = {false};
    const INT_PTR result = probeModalDialog([&] { return runChooseItemsDialog(nullptr, request); },
                                            [&](HWND dialog) {
                                                selectLine(dialog, "Rope", true);
                                                return IDCANCEL;
                                            });
    EXPECT_EQ(result, kQuestionCancel);
    EXPECT_EQ(request.chosen, std::vector<bool>{false});
}

TEST_F(AutoItemDialogsTest, OptionValueTakesTheChosenOrTypedText) {
    OptionValueRequest request{"Grade of the pledge", {"Rough", "Fine"}};
    Names seen;
    bool okAtStart = true;
    std::string value;
    INT_PTR result =
        probeModalDialog([&] { return runOptionValueDialog(nullptr, request, value); },
                         [&](HWND dialog) {
                             seen.push_back(windowText(dialog));
                             for (const std::string& line :
                                  listLines(dialog, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT))
                                 seen.push_back(line);
                             okAtStart = okEnabled(dialog);
                             // "Worn" is not among the offered values: typed text is accepted as
                             // it stands.
                             SetDlgItemTextA(dialog, IDC_AUTO_LIST, "Worn");
                             return IDOK;
                         });
    EXPECT_EQ(result, kQuestionOk);
    EXPECT_EQ(seen, (Names{"Grade of the pledge", "Fine", "Rough"}));
    // Nothing is chosen at first, so OK starts out disabled.
    EXPECT_FALSE(okAtStart);
    EXPECT_EQ(value, "Worn");

    // Emptied, so that a value written in spite of Cancel would be noticed.
    value.clear();
    result = probeModalDialog([&] { return runOptionValueDialog(nullptr, request, value); },
                              [&](HWND) { return IDCANCEL; });
    EXPECT_EQ(result, kQuestionCancel);
    EXPECT_EQ(value, "");
}

TEST_F(AutoItemDialogsTest, ItemReferenceReturnsTheChosenItem) {
    ItemRecord swordplay, starlore;
    swordplay.name = "Swordplay";
    starlore.name = "Starlore";
    ItemReferenceRequest request{"Sworn by which skill?", {&swordplay, &starlore}};
    ItemRecord* chosen = nullptr;
    Names seen;
    bool okAtStart = true;
    const INT_PTR result =
        probeModalDialog([&] { return runItemReferenceDialog(nullptr, request, chosen); },
                         [&](HWND dialog) {
                             seen.push_back(windowText(dialog));
                             for (const std::string& line : listBoxLines(dialog))
                                 seen.push_back(line);
                             okAtStart = okEnabled(dialog);
                             selectLine(dialog, "Swordplay", false);
                             notifyList(dialog, LBN_DBLCLK);
                             return 0;
                         });
    EXPECT_EQ(result, kQuestionOk);
    EXPECT_EQ(seen, (Names{"Sworn by which skill?", "Starlore", "Swordplay"}));
    EXPECT_FALSE(okAtStart);
    // Compares addresses: the caller gets the very record it offered and not a copy.
    EXPECT_EQ(chosen, &swordplay);
}

TEST_F(AutoItemDialogsTest, ChooseValueStaysOpenUntilTheValueIsAccepted) {
    Names offered;
    // The callback decides whether a value is accepted. It also records each value offered, which
    // shows how often and in what order the dialog asks.
    ValueRequest request{" Which oath? ", {"Silver", "Iron"}, [&](const std::string& value) {
                             offered.push_back(value);
                             return value == "Iron";
                         }};
    Names seen;
    bool stillOpen = false;
    const INT_PTR result =
        probeModalDialog([&] { return runChooseValueDialog(nullptr, request); },
                         [&](HWND dialog) {
                             seen.push_back(windowText(GetDlgItem(dialog, IDC_AUTO_PROMPT)));
                             for (const std::string& line : listBoxLines(dialog))
                                 seen.push_back(line);
                             selectLine(dialog, "Silver", false);
                             // OK goes straight to the dialog here, so that the refusal of Silver
                             // happens while the callback still runs and the window can be checked
                             // afterwards.
                             SendMessageA(dialog, WM_COMMAND, IDOK, 0);
                             stillOpen = IsWindow(dialog) && findOpenDialog() == dialog;
                             selectLine(dialog, "Iron", false);
                             return IDOK;
                         });
    EXPECT_EQ(result, kQuestionOk);
    // The spaces around the prompt are removed, and the values are sorted.
    EXPECT_EQ(seen, (Names{"Which oath?", "Iron", "Silver"}));
    EXPECT_TRUE(stillOpen);
    // Each value was offered once, so choosing a line does not ask the callback; only OK does.
    EXPECT_EQ(offered, (Names{"Silver", "Iron"}));
}

} // namespace
