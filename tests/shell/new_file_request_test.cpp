/*
 * Checks how the arguments of a new-file command become a request, which controls each file kind
 * gets, and how untitled names are numbered. newCommandFromArguments() takes kind, game system and
 * template in that order and also decides whether they are complete enough to skip the dialog.
 */
#include "files/file_kinds.h"
#include "shell/new_file_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(NewFileRequestTest, ArgumentsSayWhatToMakeAndWhetherTheDialogIsNeeded) {
    struct Case {
        std::vector<std::string> arguments;
        int kind;
        bool showDialog;
        bool ask;
    };
    // Character sheets, templates and groups need a game system and a template before the dialog
    // is skipped; a print template needs only the game system, and a text neither. ask is set when
    // fewer than two arguments come. An unknown kind such as doc gives -1 and shows the dialog.
    const Case cases[] = {
        {{}, -1, true, true},
        {{"CHR", "Emberfall", "emberfall.cst"}, kFileCharacterSheet, false, false},
        {{"chr"}, kFileCharacterSheet, true, true},
        {{"chr", "Emberfall"}, kFileCharacterSheet, true, false},
        {{"cst", "Emberfall", "emberfall.cst"}, kFileTemplate, false, false},
        {{"clist", "Emberfall", "emberfall.cst"}, kFileGroup, false, false},
        {{"Group", "", "emberfall.cst"}, kFileGroup, true, false},
        {{"mds", "Emberfall", "spells.mdt"}, kFileMacroDataSheet, false, false},
        {{"prt", "Emberfall"}, kFilePrintTemplate, false, false},
        {{"prt"}, kFilePrintTemplate, true, true},
        {{"txt"}, kFileText, false, true},
        {{"doc", "Emberfall", "emberfall.cst"}, -1, true, false},
    };
    for (const Case& c : cases) {
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
        const NewCommand command = newCommandFromArguments(c.arguments);
        EXPECT_EQ(command.request.kind, c.kind) << shown;
        EXPECT_EQ(command.showDialog, c.showDialog) << shown;
        EXPECT_EQ(command.request.ask, c.ask) << shown;
        EXPECT_FALSE(command.request.kindFixed);
    }
}

TEST(NewFileRequestTest, NamesAreCutToTheirFields) {
    NewFileRequest request;
    // Set beforehand to show that initNewFileRequest() clears it.
    request.kindFixed = true;
    initNewFileRequest(request, kFileCharacterSheet, std::string(40, 'g'), std::string(300, 't'));
    EXPECT_EQ(request.gameSystem.size(), kMaxNewFileGameSystem);
    EXPECT_EQ(request.templateName.size(), kMaxNewFileTemplate);
    EXPECT_FALSE(request.kindFixed);
}

TEST(NewFileRequestTest, EachKindOffersItsTemplatesAndGameSystem) {
    struct Case {
        int kind;
        bool templateList, gameSystem, noneEntry;
        int catalogueKind;
    };
    // Only a macro data sheet picks from its own kind and has the none entry; the other kinds with
    // a template list draw on kFileTemplate. A kind without a list has the catalogue kind 0.
    const Case cases[] = {
        {kFileCharacterSheet, true, true, false, kFileTemplate},
        {kFileTemplate, true, true, false, kFileTemplate},
        {kFileGroup, true, true, false, kFileTemplate},
        {kFileMacroDataSheet, true, true, true, kFileMacroDataSheet},
        {kFilePrintTemplate, false, true, false, 0},
        {kFileText, false, false, false, 0},
        {kFileDataSheet, false, false, false, 0},
    };
    for (const Case& c : cases) {
        const NewFileKindControls controls = newFileKindControls(c.kind);
        EXPECT_EQ(controls.templateList, c.templateList) << c.kind;
        EXPECT_EQ(controls.gameSystem, c.gameSystem) << c.kind;
        EXPECT_EQ(controls.noneEntry, c.noneEntry) << c.kind;
        EXPECT_EQ(controls.catalogueKind, c.catalogueKind) << c.kind;
    }
}

TEST(NewFileRequestTest, UntitledNamesCountOnFromTheFirstPlainOne) {
    UntitledNames names;
    // The first name takes no number, so the second one gets 1.
    EXPECT_EQ(names.next(), "Untitled");
    EXPECT_EQ(names.next(), "Untitled 1");
    EXPECT_EQ(names.next(), "Untitled 2");
}

} // namespace
