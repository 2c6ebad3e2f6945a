// What a read character sheet holds in memory per item, counted by this
// program's own operator new, so that a record or a per-item block that
// grows again is caught here rather than by a user's machine running out.

#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheetfile/sheet_reader.h"
#include "tests/support/generated_skills.h"
#include "tests/support/held_bytes.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Items as the benchmark makes them: a variable each, a cost formula reading
// a shared value, a level, a requirement and notes.
std::string generatedSheet(int items) {
    std::string text = "\"Character Sheet file v. 1\"\ngamesystem Memory sheettype Character "
                       "help memory.hlp version 253 level 1\n"
                       "define\nvar base \"3\"\nend\nlist Skills var total 0\n";
    text += generatedSkillItems(items);
    return text + "end\nend\n";
}

} // namespace

TEST(SheetMemory, ReadSheetHoldsBoundedBytesPerItem) {
    constexpr int kItems = 20000;
    MessageRecorder messages;
    gameSystemList.clear();
    MemoryFileTarget input(generatedSheet(kItems));
    const std::size_t before = heldBytes();
    {
        CharacterSheet sheet;
        sheet.title = "memory.chr";
        KeywordFileContext context;
        context.file = &input;
        ASSERT_TRUE(readCharacterSheetFile(sheet, context));
        EXPECT_TRUE(messages.texts().empty());
        const double perItem = static_cast<double>(heldBytes() - before) / kItems;
        // About 575 since a symbol keeps a short name in place and its item
        // in the word of its callback argument, 620 before, 790 before equal
        // texts shared one block and the record lost its cost results to the
        // extras, 980 before that, 1,160 before symbols shrank and 1,420
        // before the records were packed: the bound catches a return without
        // failing on small additions.
        EXPECT_LE(perItem, 650.0);
        std::printf("bytes held per item: %.0f\n", perItem);
    }
    gameSystemList.clear();
}
