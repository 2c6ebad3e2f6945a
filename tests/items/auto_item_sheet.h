/*
 * Gives tests of automatic items a complete sheet to work on and a way to see what changed. SetUp
 * loads the data sheets into the global gameSystemList and then reads the character, and TearDown
 * clears both. A test adds a kit with addKit, or makes its own items with define() and adds them
 * with addDefined(), while messages records what the user would be told. Dialogs are answered from
 * a queue in ScriptedQuestions, which has to be filled before the add. Comparing two results of
 * state() shows whether an add was fully undone.
 */
#pragma once
// Tamsin's sheet with the Emberfall gear, skills and kits data sheets
// loaded, a scripted stand-in for the automatic-item dialogs, and what the
// tests of automatic items compare before and after.

#include "core/source_files.h"
#include "datasheets/data_sheet_reader.h"
#include "expr/symbol_table.h"
#include "items/auto_item_questions.h"
#include "items/auto_items.h"
#include "itemtree/item_copy.h"
#include "itemtree/item_visitor.h"
#include "itemtree/list_find.h"
#include "keywords/keyword_file_target.h"
#include "sheet/game_systems.h"
#include "sheet/item_find.h"
#include "sheetfile/sheet_reader.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_files.h"
#include "valuation/item_tree.h"
#include "valuation/sheet_release.h"

#include <deque>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

// Answers the dialogs from a script and records what each one was shown;
// the host of the questions for as long as it lives.
class ScriptedQuestions : public TestHost, public AutoItemQuestions {
  public:
    // A default answer presses OK without choosing a line. The lines are indices counted from 0
    // into what the dialog shows.
    struct Answer {
        int result = kQuestionOk;
        std::vector<int> lines; // chosen lines (choose, reference, value)
        std::string text;       // typed option value
    };
    AutoItemQuestions* autoItemQuestions() override { return this; }

    // Answers are used up in the order they were given, whatever kind of question comes next.
    void answer(Answer answer) { answers_.push_back(std::move(answer)); }

    int chooseItems(ChooseItemsRequest& request) override {
        // Recorded before next() is called, because next() names the latest question when the
        // script has run out.
        asked.push_back("choose " + request.title);
        // Copied before the answer is applied, so the record shows the dialog as it was offered
        // and not the lines chosen here.
        chooseRequests.push_back(request);
        Answer answer = next();
        for (int line : answer.lines)
            request.chosen[static_cast<std::size_t>(line)] = true;
        return answer.result;
    }
    int selectOptionValue(const OptionValueRequest& request, std::string& value) override {
        asked.push_back("option " + request.title);
        optionRequests.push_back(request);
        Answer answer = next();
        // The text is handed over even when the answer is to cancel, so callers have to go by the
        // result.
        value = answer.text;
        return answer.result;
    }
    int pickItemReference(const ItemReferenceRequest& request, ItemRecord*& chosen) override {
        asked.push_back("reference " + request.title);
        referenceRequests.push_back(request);
        Answer answer = next();
        // Without a line, chosen keeps the value the caller gave it.
        if (!answer.lines.empty())
            chosen = request.candidates[static_cast<std::size_t>(answer.lines[0])];
        return answer.result;
    }
    int chooseValue(const ValueRequest& request) override {
        asked.push_back("value " + request.prompt);
        valueChoices.push_back(request.values);
        Answer answer = next();
        // The request's accept callback runs only for OK, and a value it rejects turns the answer
        // into a cancel. OK needs a line here, as at(0) throws without one.
        if (answer.result == kQuestionOk &&
            !request.accept(request.values[static_cast<std::size_t>(answer.lines.at(0))]))
            return kQuestionCancel;
        return answer.result;
    }

    std::vector<std::string> asked;
    std::vector<ChooseItemsRequest> chooseRequests;
    std::vector<OptionValueRequest> optionRequests;
    std::vector<ItemReferenceRequest> referenceRequests;
    std::vector<std::vector<std::string>> valueChoices;

  private:
    Answer next() {
        // A question the script didn't foresee fails the test but is answered with cancel, so the
        // code that asked can finish.
        if (answers_.empty()) {
            ADD_FAILURE() << "unexpected question " << asked.back();
            return {kQuestionCancel, {}, {}};
        }
        Answer answer = std::move(answers_.front());
        answers_.pop_front();
        return answer;
    }

    std::deque<Answer> answers_;
};

class AutoItemSheetTest : public testing::Test {
  protected:
    void SetUp() override {
        installAutomaticItems();
        // Every data sheet a kit names is loaded here already.
        setAutoItemDataSheetLoader([](CharacterSheet&, const std::string&) { return true; });
        // The list is global, so anything an earlier test left must go before the data sheets are
        // loaded again.
        gameSystemList.clear();
        shellDirectories().source = VELL_SAMPLES_DIR;
        for (const char* name :
             {"emberfall_gear.cds", "emberfall_skills.cds", "emberfall_kits.cds"})
            loadDataSheet(name);
        // Held as a member because the context only borrows the pointer to it.
        sheetFile_ = std::make_unique<MemoryFileTarget>(readSampleFile("tamsin.chr"));
        sheet.title = sheet.path = "tamsin.chr";
        KeywordFileContext context;
        context.file = sheetFile_.get();
        ASSERT_TRUE(readCharacterSheetFile(sheet, context));
        // Drops anything reported while reading, so that tests see only their own messages.
        messages.clear();
    }
    void TearDown() override {
        // The sheet refers to its game system, so its data is released while the systems still
        // exist.
        freeCharacterSheetData(sheet);
        gameSystemList.clear();
    }

    static void loadDataSheet(const char* name) {
        int32_t serial = 0;
        ASSERT_TRUE(readSampleDataSheet(readSampleFile(name), name, gameSystemList, true, serial))
            << name;
    }

    SheetListRecord& list(const char* name) {
        SheetListRecord* found = findListByName(&sheet, name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    DataSheetCategory& category(const char* name) {
        DataSheetCategory* found = findGameSystemCategory(*sheet.gameSystem, name, true);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    // A copy of the kit, added to the list with its automatic items.
    ItemRecord* addKit(const char* name, SheetListRecord& target, int expected = 1) {
        ItemRecord* source = findItemByName(category("Kits").firstItem.get(), name, false);
        EXPECT_NE(source, nullptr) << name;
        // The kit in the data sheet stays as it is, and the list gets a copy.
        std::unique_ptr<ItemRecord> kit = copyItem(*source, source->name, {});
        // Taken before the call because the list takes the record over from kit. The pointer stays
        // usable as long as the item is in the list.
        ItemRecord* added = kit.get();
        EXPECT_EQ(addItemToList(sheet, &target, nullptr, kit, nullptr, nullptr, true), expected)
            << name << (messages.texts().empty() ? "" : ": " + messages.texts().front());
        return added;
    }

    // A data-sheet item of the Loops category (made on first use), deleting
    // its automatic items with it.
    ItemRecord& define(const std::string& name, const std::string& autoItems) {
        // The category is made in the sheet's own game system, where texts such as Loops:Echo find
        // it by name.
        if (!loops_) {
            loops_ = &sheet.gameSystem->categories.emplace_back();
            loops_->name = "Loops";
        }
        auto item = std::make_unique<ItemRecord>();
        item->name = name;
        item->category = "Loops";
        item->editExtras().autoItems = autoItems;
        item->flags2 |= kItem2DeleteAuto;
        // Taken before the item moves into the chain, so the reference can still be returned.
        ItemRecord& record = *item;
        // New items go to the front, which needs no walk along the chain even for thousands of
        // them. The old chain must be attached before firstItem is replaced.
        item->next = std::move(loops_->firstItem);
        loops_->firstItem = std::move(item);
        return record;
    }

    // Adds a copy of the Loops item to Skills with its automatic items.
    int addDefined(const std::string& name, ItemRecord*& added) {
        // Needs at least one earlier define(), which sets loops_.
        ItemRecord* source = findItemByName(loops_->firstItem.get(), name, false);
        EXPECT_NE(source, nullptr) << name;
        std::unique_ptr<ItemRecord> copy = copyItem(*source, source->name, {});
        added = copy.get();
        return addItemToList(sheet, &list("Skills"), nullptr, copy, nullptr, nullptr, true);
    }

    // Frees the whole chain but keeps the category, so define() can go on filling it.
    void forgetDefined() { loops_->firstItem.reset(); }

    // The names of a list, sublists followed by their children in brackets.
    static std::vector<std::string> namesOf(const ItemRecord* first) {
        std::vector<std::string> names;
        for (const ItemRecord* item = first; item; item = item->next.get()) {
            names.push_back(textOrEmpty(item->name));
            if (item->isSublist()) {
                // The brackets are entries of their own: a sublist Pack holding Rope gives Pack,
                // [, Rope, ]. An empty sublist therefore still differs from a plain item.
                names.push_back("[");
                for (const std::string& child : namesOf(item->firstChild.get()))
                    names.push_back(child);
                names.push_back("]");
            }
        }
        return names;
    }

    // Compared member by member, and the totals exactly, so even a small rounding difference left
    // by an undo counts as a change.
    struct SheetState {
        std::vector<std::vector<std::string>> names;
        std::vector<double> totals;
        std::map<std::string, std::string> variables;
        bool operator==(const SheetState&) const = default;
    };

    SheetState state() {
        SheetState now;
        forEachSheetList(sheet, [&](SheetListRecord& each) {
            now.names.push_back(namesOf(each.firstItem.get()));
            now.totals.push_back(each.total);
        });
        for (const auto& symbol : sheet.symbols->symbols) {
            // Other kinds of symbols are left out of the comparison.
            if (symbol->kind != kSymbolVariable)
                continue;
            std::string text;
            formatValueToString(symbol->value, text);
            // Value and bonus are joined with a slash so that a change in either shows. The map
            // sorts by name, so the order of the symbols doesn't matter.
            now.variables[std::string(symbol->name)] = text + "/" + std::to_string(symbol->bonus);
        }
        return now;
    }

    ItemRecord* item(SheetListRecord& in, const char* name) {
        ItemRecord* found = findItemByName(in.firstItem.get(), name, true);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static std::vector<std::string> optionsOf(const ItemRecord& item) {
        std::vector<std::string> options;
        // Gives one text for each option in chain order, such as "Size=Large q:x ref:y". The q and
        // ref parts appear only when set, so an absent qualifier differs from an empty one.
        for (const OptionRecord* option = item.extras().options.get(); option;
             option = option->next.get())
            options.push_back(textOrEmpty(option->name) + "=" + textOrEmpty(option->value) +
                              (option->qualifier ? " q:" + *option->qualifier : "") +
                              (option->itemRef ? " ref:" + *option->itemRef : ""));
        return options;
    }

    CharacterSheet sheet;
    MessageRecorder messages;

  private:
    std::unique_ptr<MemoryFileTarget> sheetFile_;
    // Points into the game system's categories and owns nothing. Each test has a new fixture, so
    // it starts as null.
    DataSheetCategory* loops_ = nullptr;
};
