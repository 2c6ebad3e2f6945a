// A foreach body runs as compiled code from its second item on, its set
// statements included. Each script here runs twice: as it is, and with the
// debugger open and running, which keeps every body on the text's own way.
// The items, the variables and the messages must come out the same, and as
// written here.

#include "expr/symbol_table.h"
#include "scripts/script_debugger.h"
#include "scripts/script_run.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "tests/scripts/script_results.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A debugger that never stops: with Go and no breakpoint nothing waits. It
// is shown the errors.
class RunningView : public ScriptDebuggerView {
  public:
    void framesChanged() override {}
    void waitWhileStopped(const char* message) override {
        if (message != nullptr)
            messages.emplace_back(message);
    }
    std::vector<std::string> messages;
};

const std::string kLongName(1010, 'k');

// The names of the items, two sublists of four: texts that quote, escape,
// expand or are too long to insert whole, beside plain ones.
const std::vector<std::vector<std::string>> kSublists = {
    {"Fencing", "Say \"hi\"", "O'Brien", "Back\\slash"},
    {"Gold$", "Riding", kLongName, "Lore"},
};

struct WalkCase {
    const char* body; // between "foreach (Skills)" and "endforeach"
    // An item's notes, name or cost after the run, by its place in the walk
    // (the first sublist is 0, its items 1 to 4).
    std::vector<std::pair<int, std::string>> notes;
    std::vector<std::pair<int, std::string>> names;
    std::vector<std::pair<int, double>> costs;
    std::vector<std::string> messages;
};

class CompiledForeachTest : public testing::Test {
  protected:
    // What a run leaves: every record's fields, the variables, the messages.
    std::vector<std::string> runOnFreshSheet(const std::string& script, bool underDebugger) {
        CharacterSheet sheet;
        fill(sheet);
        messages.clear();
        RunningView view;
        std::unique_ptr<ScriptDebugger> debugger;
        if (underDebugger) {
            debugger = std::make_unique<ScriptDebugger>(view);
            debugger->go();
        }
        execScript(sheet, nullptr, "test", script, nullptr, nullptr);
        records.clear();
        std::vector<std::string> outcome;
        for (const ItemRecord* sublist = sheet.lists[0].firstItem.get(); sublist != nullptr;
             sublist = sublist->next.get()) {
            records.push_back(describe(*sublist));
            for (const ItemRecord* item = sublist->firstChild.get(); item != nullptr;
                 item = item->next.get())
                records.push_back(describe(*item));
        }
        outcome = records;
        for (const char* name : {"result", "x", "i"})
            outcome.push_back(scriptVariableText(sheet.scriptSymbols.get(), name));
        for (const std::string& text : underDebugger ? view.messages : messages.texts())
            outcome.push_back(text);
        return outcome;
    }

    static void fill(CharacterSheet& sheet) {
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
        SheetListRecord& list = sheet.lists[0];
        list.sheet = &sheet;
        list.name = "Skills";
        sheet.listCount = 1;
        std::unique_ptr<ItemRecord>* slot = &list.firstItem;
        int group = 0;
        for (const std::vector<std::string>& names : kSublists) {
            auto sublist = std::make_unique<ItemRecord>();
            sublist->kind = kItemKindSublist;
            sublist->name = "Group " + std::to_string(group++);
            sublist->sheet = &sheet;
            sublist->list = &list;
            std::unique_ptr<ItemRecord>* child = &sublist->firstChild;
            for (const std::string& name : names) {
                auto item = std::make_unique<ItemRecord>();
                item->name = name;
                item->sheet = &sheet;
                item->parent = sublist.get();
                item->depth = 1;
                if (name == "Riding")
                    item->editExtras().sourceName = "Horse";
                *child = std::move(item);
                child = &(*child)->next;
            }
            *slot = std::move(sublist);
            slot = &(*slot)->next;
        }
    }

    // A record as "name|notes|cost|level".
    static std::string describe(const ItemRecord& item) {
        std::string cost;
        formatValueToString(ExprValue(item.cost), cost);
        return textOrEmpty(item.name) + "|" + textOrEmpty(item.notes) + "|" + cost + "|" +
               textOrEmpty(item.levelText);
    }

    static std::string field(const std::string& record, int index) {
        std::size_t start = 0;
        for (int i = 0; i < index; ++i)
            start = record.find('|', start) + 1;
        return record.substr(start, record.find('|', start) - start);
    }

    MessageRecorder messages;
    std::vector<std::string> records; // of the last run
};

TEST_F(CompiledForeachTest, SetsDoWhatTheTextSays) {
    const std::string cut(999, 'k');
    const WalkCase cases[] = {
        // The walk the benchmark times: names inserted straight, the total
        // counted, the cost set from a variable.
        {"result = result + 1; set notes = \"seen $n\"; set cost = result;",
         {{0, "seen Group 0"}, {1, "seen Fencing"}, {6, "seen Gold$"}, {9, "seen Lore"}},
         {},
         {{1, 2}, {4, 5}, {9, 10}},
         {}},
        // An inserted quote is doubled inside quotes, "\" escapes and "'"
        // quotes: the text's own way reads them; an inserted "$" before a
        // "+" calls a function; a long name is cut to 999 characters.
        {"set notes = \"[$n]\";",
         {{1, "[Fencing]"},
          {2, "[Say ''hi'']"},
          {3, "[O'Brien]"},
          {4, "[Back\\slash]"},
          {6, "[Gold$]"},
          {8, "[" + cut + "]"}},
         {},
         {},
         {}},
        {"set notes = \"$n+\";",
         {{1, "Fencing+"}, {7, ""}},
         {},
         {},
         {"Couldn't read function after $+\r\n\r\nFile: test, line: 5\r\nCurrent Item: Gold$"}},
        // The original name, the level and the cost; the line a statement
        // is on; a reference other than the item's.
        {"result = result + 1; set cost = result * 2; set notes = \"$o:$l:$c:$$result:$#\";",
         {{1, "Fencing:0:4:2:5"}, {7, "Horse:0:16:8:5"}},
         {},
         {{7, 16}},
         {}},
        // Numbers written into the text fields as text; notes take strings
        // only; "$@" sets the item walked on a sheet of its own.
        {"result = result + 1; set name = result / 4; set notes = 5; set $@cost = 3;",
         {{1, ""}},
         {{1, "0.5"}, {2, "0.75"}, {9, "2.5"}},
         {{4, 3}},
         {}},
        {"set level = \"3\"; set notes = concat(\"L\", 2 + 1);", {{4, "L3"}}, {}, {}, {}},
        // A statement over several lines, failing on a later item, names the
        // line its expression ends on.
        {"set\r\n"
         "  notes =\r\n"
         "  format(t);\r\n"
         "t = 5;\r\n",
         {{0, "a"}},
         {},
         {},
         {"Error in set expression (may be missing semicolon): format(t)\r\n\r\nFile: test, line: "
          "7\r\nCurrent Item: Fencing"}},
        // A call deletes the item walked on: the set after it has no item,
        // on the line its target ends on.
        {"result = result + 1; x = drop(result);\r\n"
         "set\r\n"
         "  notes =\r\n"
         "  \"at $n\";",
         {{1, "at Fencing"}},
         {{3, "Back\\slash"}},
         {},
         {"Set may be used only within list or foreach\r\n\r\nFile: test, line: 7"}},
    };
    for (const WalkCase& c : cases) {
        const std::string script = "sub drop(p) { if (p = 3) deleteitem; endif return 0; }\r\n"
                                   "result = 0;\r\n"
                                   "t = \"a\";\r\n"
                                   "foreach (Skills)\r\n" +
                                   std::string(c.body) + "\r\nendforeach\r\n";
        const std::vector<std::string> byText = runOnFreshSheet(script, true);
        const std::vector<std::string> compiled = runOnFreshSheet(script, false);
        EXPECT_EQ(compiled, byText) << script;
        for (const auto& [index, notes] : c.notes)
            EXPECT_EQ(field(records.at(index), 1), notes) << script << " item " << index;
        for (const auto& [index, name] : c.names)
            EXPECT_EQ(field(records.at(index), 0), name) << script << " item " << index;
        for (const auto& [index, cost] : c.costs)
            EXPECT_EQ(std::stod(field(records.at(index), 2)), cost) << script << " item " << index;
        EXPECT_EQ(messages.texts(), c.messages) << script;
    }
}

} // namespace
