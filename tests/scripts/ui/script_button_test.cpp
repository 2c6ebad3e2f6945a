// The sample character's Train button in the real frame: pressing it runs
// the script it includes, which changes her skills and the sheet.

#include "sheet/character_sheet.h"
#include "sheet/item_find.h"
#include "sheetwindows/ui/sheet_family.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Opens the sample sheet in the frame, clicks a button on it and reads the outcome from the
// sheet's own data. The button's window is found through the dialog records of the sheet, and the
// results come from its item lists, variables and modified flag, not from what is drawn. Message
// boxes go to the recorder, so an error in the script would show up there.
class ScriptButtonTest : public SheetFrameTest {
  protected:
    HWND control(const CharacterSheet& sheet, const char* name) const {
        // Only the sheet's first dialog is searched. The result is null if no field has the name.
        for (DialogItem* item = sheet.dialogs[0].firstItem.get(); item; item = item->next.get())
            if (textOrEmpty(item->name) == name)
                return static_cast<HWND>(item->window);
        return nullptr;
    }

    static std::vector<std::string> topNames(const SheetListRecord& list) {
        std::vector<std::string> names;
        // Follows siblings only, so the nested Herbcraft and Starlore do not appear among the
        // names.
        for (const ItemRecord* item = list.firstItem.get(); item; item = item->next.get())
            names.push_back(textOrEmpty(item->name));
        return names;
    }

    static std::string levelOf(const SheetListRecord& list, const char* name) {
        const ItemRecord* item = findItemByName(list.firstItem.get(), name, true);
        // The marker keeps a missing item apart from one whose level is empty.
        return item ? textOrEmpty(item->levelText) : "<none>";
    }

    MessageRecorder messages;
};

TEST_F(ScriptButtonTest, TrainRaisesEverySkillSortsThemAndKeepsTheCount) {
    HWND window = open("tamsin.chr");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    CharacterSheet* sheet = getWindowSheet(window);
    ASSERT_NE(sheet, nullptr);
    // The list is taken by position, so its name is checked before anything relies on it.
    const SheetListRecord& skills = sheet->lists[1];
    ASSERT_EQ(skills.name, "Skills");
    HWND button = control(*sheet, "trainings");
    ASSERT_NE(button, nullptr);

    // The click is handled before this call returns. Work that was posted meanwhile runs in
    // pumpMessages, so the results are read only after that.
    SendMessageA(button, BM_CLICK, 0, 0);
    pumpMessages();

    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    EXPECT_EQ(variableText(*sheet, "trained"), "4");
    EXPECT_EQ(topNames(skills), (std::vector<std::string>{"Juggling", "Lore", "Swordplay"}));
    EXPECT_EQ(levelOf(skills, "Swordplay"), "3");
    EXPECT_EQ(levelOf(skills, "Herbcraft"), "2");
    EXPECT_EQ(levelOf(skills, "Starlore"), "4");
    EXPECT_EQ(variableText(*sheet, "herbcraft"), "2");
    EXPECT_TRUE(sheet->flags & kSheetModified);
}

} // namespace
