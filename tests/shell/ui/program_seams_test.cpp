// The seams of the program and the questions of its host: a seam used
// before the library that answers it has installed its answer, or a
// question that the host cannot ask, reports an internal error, which fails
// the test through the guard against unexpected messages; once start-up's
// own installation has run, layer by layer, and its host's dialogs answer,
// every one is answered.
// A program of its own: no other test may have installed a seam before.

#include "core/source_files.h"
#include "datasheets/data_sheet_reader.h"
#include "dialogs/script_post_queue.h"
#include "items/auto_item_questions.h"
#include "items/auto_items.h"
#include "items/item_clipboard.h"
#include "itemtree/item_copy.h"
#include "itemtree/list_find.h"
#include "macros/macro_arg_types.h"
#include "rules/requirement_satisfaction.h"
#include "sheet/game_systems.h"
#include "sheet/item_find.h"
#include "sheetfile/sheet_reader.h"
#include "shell/ui/program_host.h"
#include "shell/ui/program_seams.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_files.h"
#include "valuation/item_tree.h"
#include "valuation/option_edit_context.h"
#include "valuation/ui/option_item_choice.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One use of a seam, the way the library that owns it uses it.
struct SeamUse {
    const char* seam;
    std::function<void()> use;
};

// Tamsin's sheet with the Emberfall data sheets, read without windows.
class ProgramSeamsTest : public testing::Test {
  protected:
    void SetUp() override {
        MessageRecorder reading;
        shellDirectories().source = VELL_SAMPLES_DIR;
        for (const char* name :
             {"emberfall_gear.cds", "emberfall_skills.cds", "emberfall_kits.cds"}) {
            int32_t serial = 0;
            ASSERT_EQ(readSampleDataSheet(readSampleFile(name), name, gameSystemList, true, serial),
                      1)
                << name;
        }
        MemoryFileTarget file(readSampleFile("tamsin.chr"));
        sheet.title = sheet.path = "tamsin.chr";
        KeywordFileContext context;
        context.file = &file;
        // The data sheets are read above: the ones the sample names stay unloaded.
        ASSERT_EQ(readCharacterSheet(sheet, context, 0, false), 1);
        skills = findListByName(&sheet, "Skills");
        ASSERT_NE(skills, nullptr);
        EXPECT_EQ(reading.texts(), std::vector<std::string>{});
    }

    void TearDown() override {
        freeCharacterSheetData(sheet);
        freeAllGameSystems();
    }

    // A master item of the category, added to the skills as the user adds it.
    void addCopyOf(const char* category, const char* name) {
        ItemRecord* master = findItemByName(
            findGameSystemCategory(*sheet.gameSystem, category, true)->firstItem.get(), name,
            false);
        ASSERT_NE(master, nullptr) << name;
        std::unique_ptr<ItemRecord> copy = copyItem(*master, master->name, {});
        addItemToList(sheet, skills, nullptr, copy, nullptr, nullptr, true);
    }

    // Satisfies the requirement as the requirements dialog's Satisfy does.
    void satisfy(const char* requirement) {
        ItemRecord& swordplay = *findItemByName(skills->firstItem.get(), "Swordplay", false);
        swordplay.requirement = requirement;
        satisfyItemRequirements(sheet, skills, swordplay, nullptr);
    }

    std::vector<SeamUse> uses() {
        return {
            {"automatic items", [this] { addCopyOf("Kits", "Camp Kit"); }},
            {"data sheet of automatic items",
             [this] {
                 bool cancelled = false;
                 addAutomaticItems(sheet, skills, nullptr, *skills->firstItem, nullptr,
                                   "?datasheet:emberfall_feats.cds;", nullptr, cancelled);
             }},
            {"questions of automatic items", [] { autoItemQuestions(); }},
            {"dialog field of a requirement", [this] { satisfy("Portrait:rivers>=7"); }},
            {"category count of a requirement", [this] { satisfy("#9,Skills:Combat"); }},
            {"option value from a category",
             [this] {
                 optionEditContext().sheet = &sheet;
                 std::string name;
                 chooseOptionItem(nullptr, "*Skills", name);
                 optionEditContext().sheet = nullptr;
             }},
            {"macro argument",
             [] {
                 ChooseArgType type("kind", "Kind", "Which kind?");
                 std::string value;
                 type.askValue(nullptr, value, nullptr, nullptr);
             }},
            {"character sheet as a data sheet",
             [] {
                 GameSystemList gameSystems;
                 int32_t serial = 0;
                 readSampleDataSheet(readSampleFile("tamsin.chr"), "tamsin.cds", gameSystems, false,
                                     serial);
             }},
            {"script of a dialog item",
             [] {
                 scriptPostQueue().postSerialized(nullptr, WM_NULL, 0, 0);
                 scriptPostQueue().postNextQueued();
             }},
            {"item clipboard", [] { ClipboardSession session(kMessageStop); }},
        };
    }

    CharacterSheet sheet;
    SheetListRecord* skills = nullptr;
};

TEST_F(ProgramSeamsTest, ASeamUsedBeforeItsLayerInstalledItFailsUntilStartUpInstallsThemAll) {
    for (const SeamUse& seam : uses()) {
        SCOPED_TRACE(seam.seam);
        EXPECT_NONFATAL_FAILURE(seam.use(), "Internal error");
    }

    // Start-up's own seams, and the program's dialogs answering the questions
    // of the host; its messages still go to the guard.
    installProgramSeams();
    WindowQuestions<TestHost> questions;

    // Dialogs the answers open are cancelled.
    for (const SeamUse& seam : uses()) {
        SCOPED_TRACE(seam.seam);
        probeModalDialog(
            [&] {
                seam.use();
                return INT_PTR{0};
            },
            [](HWND) { return IDCANCEL; });
    }
}

} // namespace
