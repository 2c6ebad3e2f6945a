// The Selection Rules dialog and its rule editors on the sample character,
// opened as the sheet menu opens it.
#include "core/settings_store.h"
#include "core/source_files.h"
#include "dialogs/ui/sheet_window_state.h"
#include "resources/resource.h"
#include "rules/rule_file.h"
#include "rules/rule_set.h"
#include "rules/rule_state_map.h"
#include "rules/selection_rule.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_record.h"
#include "sheetwindows/ui/list_window.h"
#include "sheetwindows/ui/sheet_family.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// One dialog expected to come up, by its caption, and what to do in it: the
// command returned is posted to it (0: none).
struct Step {
    std::string caption;
    std::function<int(HWND)> act;
};

// Global because a timer callback gets no pointer of the caller's; selectionRules fills it and
// empties it again.
std::deque<Step> pendingSteps;

// The timer messages are dispatched by the modal loop of whatever dialog is open, which is how a
// step gets to run while the menu command is still waiting.
void CALLBACK runNextStep(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = findOpenDialog();
    // Until the expected dialog is up the step stays at the front, and the next tick tries again.
    // Steps therefore run strictly in order, also when one caption occurs several times.
    if (pendingSteps.empty() || !dialog || windowText(dialog) != pendingSteps.front().caption)
        return;
    Step step = std::move(pendingSteps.front());
    // Taken off before it acts: an action may open a message loop of its own, where the timer
    // ticks again and would otherwise start the same step a second time.
    pendingSteps.pop_front();
    if (const int command = step.act(dialog))
        PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

std::vector<std::string> boxEntries(HWND box) {
    std::vector<std::string> entries;
    const LRESULT count = SendMessageA(box, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // CB_GETLBTEXT takes no buffer length either, so an entry must stay below 128 characters.
        char text[128] = "";
        SendMessageA(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

std::string selectedEntry(HWND dialog) {
    HWND box = GetDlgItem(dialog, IDC_RULES_RULE_SET);
    const LRESULT index = SendMessageA(box, CB_GETCURSEL, 0, 0);
    // With nothing selected the index is CB_ERR, which is negative, and the result is an empty
    // string.
    return index < 0 ? std::string() : boxEntries(box)[static_cast<std::size_t>(index)];
}

void chooseRuleSet(HWND dialog, const char* name) {
    HWND box = GetDlgItem(dialog, IDC_RULES_RULE_SET);
    // The search starts at the top and takes the first entry that begins with the name, in either
    // case. A name that is the start of an earlier entry would select that one.
    SendMessageA(box, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    // A combo box sends no CBN_SELCHANGE for a selection made by message, so the dialog is told by
    // hand, as if the user had chosen.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_RULES_RULE_SET, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(box));
}

std::string itemText(HWND tree, HTREEITEM item) {
    char text[128] = "";
    TVITEMA data{};
    data.mask = TVIF_TEXT | TVIF_HANDLE;
    data.hItem = item;
    data.pszText = text;
    // A text of more than 127 characters is cut to fit.
    data.cchTextMax = sizeof text;
    TreeView_GetItem(tree, &data);
    return text;
}

// Every item's text, children after their parent, indented by two blanks.
std::vector<std::string> treeLines(HWND dialog) {
    // Walks two levels only. With the rules file of the fixture, "Skills" is followed by "  No
    // bows", and "Quick" stands at the root without blanks.
    HWND tree = GetDlgItem(dialog, IDC_RULES_TREE);
    std::vector<std::string> lines;
    for (HTREEITEM item = TreeView_GetRoot(tree); item;
         item = TreeView_GetNextSibling(tree, item)) {
        lines.push_back(itemText(tree, item));
        for (HTREEITEM child = TreeView_GetChild(tree, item); child;
             child = TreeView_GetNextSibling(tree, child))
            lines.push_back("  " + itemText(tree, child));
    }
    return lines;
}

// Selects the item of that text (at the root or one level down).
bool selectTreeItem(HWND dialog, const std::string& text) {
    HWND tree = GetDlgItem(dialog, IDC_RULES_TREE);
    for (HTREEITEM item = TreeView_GetRoot(tree); item;
         item = TreeView_GetNextSibling(tree, item)) {
        // The inner loop begins with the root item itself, goes on to its first child and then
        // along that child's siblings. Under "Skills" it visits "Skills" and "No bows" before the
        // outer loop moves on. The first match wins.
        for (HTREEITEM at = item; at;
             at = at == item ? TreeView_GetChild(tree, item) : TreeView_GetNextSibling(tree, at)) {
            if (itemText(tree, at) == text) {
                TreeView_SelectItem(tree, at);
                return true;
            }
        }
    }
    return false;
}

// Clicks the selected item's label, or the image left of it.
void clickSelected(HWND dialog, bool onImage) {
    HWND tree = GetDlgItem(dialog, IDC_RULES_TREE);
    RECT label{};
    // TRUE asks for the rectangle of the text alone and not of the whole line, so that the image
    // lies to the left of it.
    TreeView_GetItemRect(tree, TreeView_GetSelection(tree), &label, TRUE);
    // With a label starting at 40, the image is hit at 34 and the label at 44.
    const int x = onImage ? label.left - 6 : label.left + 4;
    const LPARAM at = MAKELPARAM(x, (label.top + label.bottom) / 2);
    // A press makes the tree follow the mouse, reading the queue until a
    // button message comes: the release waits there already, or the tree
    // would wait for the real mouse (and a still one never comes).
    PostMessageA(tree, WM_LBUTTONUP, 0, at);
    SendMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, at);
}

void pressSpace(HWND dialog) {
    HWND tree = GetDlgItem(dialog, IDC_RULES_TREE);
    // Sent straight to the tree, so it works without the keyboard focus. No WM_CHAR follows, since
    // that comes from TranslateMessage, which a sent message does not pass through.
    SendMessageA(tree, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageA(tree, WM_KEYUP, VK_SPACE, 0);
}

bool controlEnabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

// Gives each test its own rules file in a temporary folder, holding one rule under Skills and one
// without a category. The rules loaded before are dropped, so the dialog shows just these two.
class SelectionRulesDialogTest : public SheetFrameTest {
  protected:
    void SetUp() override {
        SheetFrameTest::SetUp();
        window_ = open("tamsin.chr");
        ASSERT_NE(window_, nullptr);
        sheet_ = getWindowSheet(window_);
        ASSERT_TRUE(sheet_ && sheet_->gameSystem);
        char directory[MAX_PATH];
        GetTempPathA(sizeof directory, directory);
        source_ = std::string(directory) + "vell-rules-dialog-test";
        CreateDirectoryA(source_.c_str(), nullptr);
        shellDirectories().source = source_;
        // A run that was broken off may have left its file behind.
        DeleteFileA(rulesPath().c_str());
        forgetRules(*sheet_->gameSystem);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before it is read below. A section is named category:name, or just the name for
        // a rule without a category.
        std::ofstream(rulesPath()) << "[Configuration]\nGameSystem=Emberfall\nRulesets=Grim\n"
                                      "[Skills:NoBows]\nType=Suppress Item\nValue=Bow\n"
                                      "Description=No bows\n"
                                      "[Quick]\nType=Expression\nValue=1\nDescription=Quick\n";
        readSelectionRuleFile(*sheet_->gameSystem, rulesPath(), "");
    }
    void TearDown() override {
        forgetRules(*sheet_->gameSystem);
        // The file goes before its folder, since RemoveDirectoryA takes only an empty one.
        DeleteFileA(rulesPath().c_str());
        RemoveDirectoryA(source_.c_str());
        SheetFrameTest::TearDown();
    }

    // The dialogs show this file as Emberfall.rules; Windows ignores case in file names, so both
    // mean the same file.
    std::string rulesPath() const { return source_ + "\\emberfall.rules"; }

    static void forgetRules(GameSystemRecord& gameSystem) {
        // The rules are gathered first and removed afterwards, so that no map changes while it is
        // being walked. The names are kept as copies, because a rule's own name may go with the
        // rule.
        std::vector<std::pair<RuleStateMap*, std::string>> rules;
        forEachRuleMap(gameSystem, [&](const std::string&, RuleStateMap& map) {
            map.forEach([&](SelectionRule& rule) { rules.emplace_back(&map, rule.name()); });
        });
        for (auto& [map, name] : rules)
            map->remove(name);
    }

    // Sends the menu command to the sheet window (or another window of the
    // sheet); each step acts on the dialog it names once that is up.
    void selectionRules(std::vector<Step> steps, HWND from = nullptr) {
        pendingSteps.assign(steps.begin(), steps.end());
        // Without a window the id passed in is ignored and Windows returns a new one, which
        // KillTimer needs.
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, runNextStep);
        SendMessageA(from ? from : window_, WM_COMMAND, MAKEWPARAM(IDM_SELECTION_RULES, 0), 0);
        KillTimer(nullptr, timer);
        // Steps left over mean that a dialog never came up, and the caption names the first of
        // them. The text after the macro is evaluated only on failure, so front() is not called on
        // an empty queue.
        EXPECT_TRUE(pendingSteps.empty()) << pendingSteps.front().caption;
        pendingSteps.clear();
    }

    SelectionRule* rule(GameSystemRecord& in, const std::string& category,
                        const std::string& name) {
        RuleStateMap* map = existingCategoryRuleMap(in, category);
        return map ? map->find(name) : nullptr;
    }

    std::string fileValue(const std::string& section, const char* key) {
        char text[256] = "";
        // The default "-" tells a missing key from one that is there without a value, which reads
        // as an empty string.
        GetPrivateProfileStringA(section.c_str(), key, "-", text, sizeof text, rulesPath().c_str());
        return text;
    }

    const std::string kCaption = "Selection Rules for Emberfall";
    HWND window_ = nullptr;
    CharacterSheet* sheet_ = nullptr;
    std::string source_;
    MessageRecorder recorder;
};

TEST_F(SelectionRulesDialogTest, ARuleSetChosenAndTickedIsTheSheetsAndRulesItsOffer) {
    std::vector<std::string> entries, lines;
    std::string shownFirst;
    // Refers to the live rule of the game system, so its tick can be read while the dialog is
    // open.
    SelectionRule& quick = *rule(*sheet_->gameSystem, "", "Quick");
    std::vector<bool> quickTicks;
    selectionRules({{kCaption, [&](HWND dialog) {
                         entries = boxEntries(GetDlgItem(dialog, IDC_RULES_RULE_SET));
                         shownFirst = selectedEntry(dialog);
                         chooseRuleSet(dialog, "(None)");
                         EXPECT_FALSE(controlEnabled(dialog, IDC_RULES_DELETE_RULE_SET));
                         chooseRuleSet(dialog, "Grim");
                         EXPECT_TRUE(controlEnabled(dialog, IDC_RULES_DELETE_RULE_SET));
                         EXPECT_TRUE(selectTreeItem(dialog, "Quick"));
                         // The label is clicked first and must leave the tick off; the click on
                         // the image after it must set it.
                         clickSelected(dialog, false);
                         quickTicks.push_back(quick.isTicked());
                         clickSelected(dialog, true);
                         quickTicks.push_back(quick.isTicked());
                         EXPECT_TRUE(selectTreeItem(dialog, "No bows"));
                         EXPECT_TRUE(controlEnabled(dialog, IDC_RULES_CHANGE));
                         // Space ticks the selected "No bows", which is what hides the bow at the
                         // end of the test.
                         pressSpace(dialog);
                         lines = treeLines(dialog);
                         return IDOK;
                     }}});
    // The sample's own rule set is offered beside the known one.
    EXPECT_EQ(entries, (std::vector<std::string>{"(None)", "Grim", "Standard"}));
    // The sheet starts with Standard, so the Grim found after OK comes from the choice made in the
    // dialog.
    EXPECT_EQ(shownFirst, "Standard");
    EXPECT_EQ(quickTicks, (std::vector<bool>{false, true})); // only the image flips it
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Skills"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  No bows"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Quick"), lines.end());
    ASSERT_TRUE(sheet_->ruleSet);
    EXPECT_EQ(*sheet_->ruleSet, "Grim");
    EXPECT_TRUE(sheet_->flags & kSheetModified);

    // The sheet's rules now hide the bow and offer the rest.
    std::unique_ptr<RuleSet> rules = buildSheetRuleSet(*sheet_, "Skills");
    ASSERT_NE(rules, nullptr);
    // Both items are in the category of the rule, so only the name Bow, the rule's value, makes
    // the difference.
    ItemRecord bow, sword;
    bow.name = "Bow";
    sword.name = "Sword";
    bow.category = sword.category = "Skills";
    EXPECT_FALSE(rulesAllowItem(rules.get(), bow, nullptr));
    EXPECT_TRUE(rulesAllowItem(rules.get(), sword, nullptr));
    EXPECT_TRUE(recorder.messages().empty());
}

TEST_F(SelectionRulesDialogTest, ARuleSetAddedAndDeletedLeavesTheSheetWithNone) {
    // With Grim as the sheet's own set, Standard is not offered here, unlike in the test before.
    sheet_->ruleSet = "Grim";
    std::string added, afterDelete;
    std::vector<std::string> entries;
    // Answers are queued in the order in which the message boxes come up.
    recorder.answer(kAnswerOk);  // the refused name
    recorder.answer(kAnswerYes); // delete it
    selectionRules({
        {kCaption, [](HWND) { return IDC_RULES_ADD_RULE_SET; }},
        {"Add Rule Set",
         [](HWND dialog) {
             SetDlgItemTextA(dialog, IDC_ADDRULESET_NAME, "  (Bad");
             // Sent, so the refusal has been shown and answered before the next name is typed. The
             // dialog stays open after it, and the blanks around " Low " are trimmed.
             SendMessageA(dialog, WM_COMMAND, IDOK, 0);
             SetDlgItemTextA(dialog, IDC_ADDRULESET_NAME, " Low ");
             return IDOK;
         }},
        {kCaption,
         [&](HWND dialog) {
             added = selectedEntry(dialog);
             // Also sent: the question is answered and the selection has moved to "(None)" before
             // the next line reads it.
             SendMessageA(dialog, WM_COMMAND, IDC_RULES_DELETE_RULE_SET, 0);
             afterDelete = selectedEntry(dialog);
             entries = boxEntries(GetDlgItem(dialog, IDC_RULES_RULE_SET));
             return IDOK;
         }},
    });
    EXPECT_EQ(added, "Low");
    EXPECT_EQ(afterDelete, "(None)");
    EXPECT_EQ(entries, (std::vector<std::string>{"(None)", "Grim"}));
    EXPECT_FALSE(sheet_->ruleSet); // not the deleted set
    EXPECT_EQ(knownRuleSets("Emberfall"), (std::vector<std::string>{"Grim"}));
    const std::vector<std::string> texts = recorder.texts();
    // Must hold before the two messages are read by index.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(recorder.messages()[0].caption, "Illegal Rule Set Name");
    EXPECT_EQ(recorder.messages()[1].caption, "Delete Rule Set?");
}

TEST_F(SelectionRulesDialogTest, RulesAreCreatedRenamedAndDeletedInTheirFile) {
    std::vector<std::string> lines;
    selectionRules({
        {kCaption, [](HWND) { return IDC_RULES_NEW; }},
        {"New Selection Rule",
         [](HWND dialog) {
             // Selects the second type of the list, as the index counts from 0.
             SendMessageA(GetDlgItem(dialog, IDC_NEWRULE_TYPE), CB_SETCURSEL, 1, 0);
             EXPECT_EQ(windowText(GetDlgItem(dialog, IDC_NEWRULE_FILE)), "Emberfall.rules");
             return IDOK;
         }},
        {"Edit Rule",
         [](HWND dialog) {
             EXPECT_EQ(windowText(GetDlgItem(dialog, IDC_EDITRULE_FILE)), "Emberfall.rules:(None)");
             SetDlgItemTextA(dialog, IDC_EDITRULE_NAME, "Strong");
             SetDlgItemTextA(dialog, IDC_EDITRULE_VALUE, "1");
             SetDlgItemTextA(dialog, IDC_EDITRULE_DESCRIPTION, "Anything goes");
             return IDOK;
         }},
        {kCaption,
         [](HWND dialog) {
             // The tree shows a rule by its description; the name "Strong" appears only in the
             // editor and in the file.
             EXPECT_TRUE(selectTreeItem(dialog, "Anything goes"));
             return IDC_RULES_CHANGE;
         }},
        {"Edit Rule",
         [](HWND dialog) {
             // Only the name changes, so the value found under "Mighty" later shows that the rest
             // of the rule moved along.
             SetDlgItemTextA(dialog, IDC_EDITRULE_NAME, "Mighty");
             return IDOK;
         }},
        {kCaption,
         [&](HWND dialog) {
             EXPECT_TRUE(selectTreeItem(dialog, "No bows"));
             SendMessageA(dialog, WM_COMMAND, IDC_RULES_DELETE, 0);
             lines = treeLines(dialog);
             return IDOK;
         }},
    });
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "  No bows"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Anything goes"), lines.end());
    // A renamed rule leaves nothing readable under its old name, hence "-". A deleted one keeps
    // its Value key without a value, hence the empty string.
    EXPECT_EQ(fileValue("Mighty", "Value"), "1");
    EXPECT_EQ(fileValue("Strong", "Value"), "-");
    EXPECT_EQ(fileValue("Skills:NoBows", "Value"), "");

    // A second record reads the file from the start, so these checks rest on what was written and
    // not on the rules in memory. The section with the emptied value must load as no rule.
    GameSystemRecord fresh;
    fresh.name = "Emberfall";
    readSelectionRuleFile(fresh, rulesPath(), "");
    EXPECT_NE(rule(fresh, "", "Mighty"), nullptr);
    EXPECT_EQ(rule(fresh, "", "Strong"), nullptr);
    EXPECT_EQ(rule(fresh, "Skills", "NoBows"), nullptr);
    EXPECT_NE(rule(fresh, "", "Quick"), nullptr);
    EXPECT_TRUE(recorder.messages().empty());
}

} // namespace

TEST_F(SelectionRulesDialogTest, FromAListWindowItOpensAtTheListsCategory) {
    int skills = 0;
    // Without a Skills list the index ends at listCount.
    while (skills < sheet_->listCount && sheet_->lists[skills].name != "Skills")
        ++skills;
    ASSERT_EQ(openListWindow(*sheet_, skills), 1);
    std::string selected;
    selectionRules({{kCaption,
                     [&](HWND dialog) {
                         HWND tree = GetDlgItem(dialog, IDC_RULES_TREE);
                         // Nothing is selected by the step, so this is the selection the dialog
                         // opened with.
                         selected = itemText(tree, TreeView_GetSelection(tree));
                         return IDCANCEL;
                     }}},
                   listWindowOf(*sheet_, skills));
    EXPECT_EQ(selected, "Skills");
    // Cancel must leave the sheet unmodified.
    EXPECT_FALSE(sheet_->flags & kSheetModified);
}
