// What the macro data sheet editor's Info sheet applies, the names its define
// dialog refuses, and the sample macro data sheet loaded as a data sheet.

#include "core/source_files.h"
#include "datasheets/used_data_sheets.h"
#include "mds/mds_document.h"
#include "mds/mds_info.h"
#include "sheet/data_sheet_category.h"
#include "sheet/game_systems.h"
#include "sheet/item_record.h"
#include "tests/mds/mds_test_files.h"
#include "tests/support/message_recorder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST_F(MdsTest, TheSampleLoadsAsADataSheetWithEveryItem) {
    MessageRecorder recorder;
    fs::current_path(VELL_SAMPLES_DIR);
    // These directories are shared by the whole program, and another test may have left them set,
    // as the info test below does with the source. Emptied, they can't lead the search for the
    // sample elsewhere.
    shellDirectories().source.clear();
    shellDirectories().program.clear();
    ASSERT_TRUE(loadDataSheetByName(nullptr, "emberfall_spells.mds", false));
    EXPECT_EQ(recorder.texts(), std::vector<std::string>{});
    GameSystemRecord* emberfall = gameSystemList.find("Emberfall");
    ASSERT_NE(emberfall, nullptr);
    std::vector<std::string> names;
    for (const DataSheetCategory& category : emberfall->categories) {
        // Walks the item tree with its own stack instead of recursion: siblings hang on next,
        // children on firstChild. The order in which names come out is of no matter, because they
        // are only looked up afterwards.
        std::vector<const ItemRecord*> pending;
        for (const ItemRecord* item = category.firstItem.get(); item; item = item->next.get())
            pending.push_back(item);
        while (!pending.empty()) {
            const ItemRecord* item = pending.back();
            pending.pop_back();
            // An item's name may be null, which goes in as an empty string.
            names.push_back(textOrEmpty(item->name));
            for (const ItemRecord* child = item->firstChild.get(); child; child = child->next.get())
                pending.push_back(child);
        }
    }
    for (const char* name : {"Circle of \"Ash\"", "Veil", "Firebolt", "Emberfall", "Spark",
                             "Ember Crown", "Old Rites", "Runes"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST_F(MdsTest, DefineNamesAreALetterThenLettersAndDigits) {
    const struct {
        const char* name;
        const char* refusal; // null: accepted
    } cases[] = {
        {"Rank2", nullptr},
        {"", "The name for a define must not be empty."},
        {"2Rank", "Define names must start with a letter."},
        {"Rank_2", "Only letters and numbers are allowed in define names."},
        {"Ra nk", "Only letters and numbers are allowed in define names."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RefusedName> refused = checkDefineName(c.name);
        // Stops the test on a mismatch, so the message below is compared only when a refusal was
        // expected and its text is not null.
        ASSERT_EQ(refused.has_value(), c.refusal != nullptr);
        if (refused) {
            EXPECT_STREQ(refused->message, c.refusal);
        }
    }
    const std::vector<MdsDefine> defines{{"SPELLRATE", "3"}, {"Blast", "4"}};
    // The lookups give an index, not a flag: "Blast" is the second entry, so 1 means found, and -1
    // means absent. Case is ignored here and in the list of include names.
    EXPECT_EQ(findDefine(defines, "blast"), 1);
    EXPECT_EQ(findDefine(defines, "none"), -1);
    EXPECT_EQ(findEntry({"a.inc", "B.inc"}, "b.INC"), 1);
}

// The new include and local macros replace the old ones, so calls resolve
// against them; the header values and lists are the info's.
TEST_F(MdsTest, AppliedInfoRebuildsTheMacrosAndMarksTheDocument) {
    MessageRecorder recorder;
    const fs::path directory = fs::temp_directory_path() / "vell_mds_info_test";
    fs::remove_all(directory);
    fs::create_directories(directory);
    fs::current_path(directory);
    // The include is named without a path, and this is the directory searched for it.
    shellDirectories().source = directory.string();
    std::ofstream("gems.inc", std::ios::binary)
        << "$$macro gem(name, cost) {{item \"$(name)\" cost $(cost) }}\r\n";
    MacroDataSheet document;
    ASSERT_TRUE(readMds(document, kMdsHead + "level 2\r\n$$macro old(name) {{item \"$(name)\" }}"
                                             "\r\ncat Gems\r\n\t$$gem\tRuby\t3\r\nend\r\nend\r\n"));
    resolveDocumentMacros(document);
    auto& ruby = static_cast<MdsMacroNode&>(*document.categories[0]->children[0]);
    // At this point gem is unknown, as its definition is in an include the document does not name
    // yet. The same reference is checked again after the info is applied.
    EXPECT_EQ(ruby.definition, nullptr);

    // The edits below gather in this value and reach the document together through
    // applyMacroDataSheetInfo.
    MacroDataSheetInfo info = macroDataSheetInfoOf(document);
    EXPECT_EQ(info.level, 2);
    info.includeNames = {"gems.inc"};
    // Clearing the local text is what makes the macro "old" disappear; the include takes its place
    // as the source of definitions.
    info.localMacroText.clear();
    info.level = -1;
    info.title = "Gems";
    info.gameSystemName = "Orvel";
    info.defines.push_back({"RATE", "2"});
    applyMacroDataSheetInfo(document, info);

    EXPECT_TRUE(document.modified);
    // The call node is the one read at the start: applying the info links existing calls to the
    // new definitions and does not need the document to be read again.
    EXPECT_NE(ruby.definition, nullptr);
    EXPECT_EQ(findMacro(document.macros, "old"), nullptr);
    EXPECT_EQ(document.level, -1);
    EXPECT_EQ(document.title, "Gems");
    ASSERT_NE(document.gameSystem, nullptr);
    // The document points at the list's own record for the name, not at a copy of it.
    EXPECT_EQ(document.gameSystem, gameSystemList.find("Orvel"));
    EXPECT_EQ(document.includeNames, std::vector<std::string>{"gems.inc"});
    ASSERT_EQ(document.macroDefines.size(), 1u);
    EXPECT_EQ(document.macroDefines[0].name, "RATE");
    EXPECT_EQ(recorder.texts(), std::vector<std::string>{});
    // Leaves the directory before deleting it, since some systems refuse to remove the working
    // directory of a running process.
    fs::current_path(savedDirectory_);
    fs::remove_all(directory);
}

} // namespace
