// The statements that open windows, run on Tamsin's sheet against a
// recording stand-in for the windows: what each script asked the windows,
// the variables it left and the messages it showed.

#include "core/source_files.h"
#include "expr/expr_eval.h"
#include "scripts/script_run.h"
#include "scripts/script_windows.h"
#include "sheet/dialog_fields.h"
#include "tests/scripts/quiet_script_windows.h"
#include "tests/scripts/script_sheet_test.h"

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::string>;

// Each override appends one line to asked and answers from the fields below, so a test sets the
// answers first, runs a script and then compares the lines in order.
class RecordingWindows : public QuietScriptWindows {
  public:
    int chooseFileName(const std::string& title, const std::string& filter,
                       const std::string& startFolder, const std::string& proposed,
                       std::string& path) override {
        // The source folder differs from run to run, so it is recorded as the word "source". With
        // nothing proposed the line still ends in the separating space, which the expected texts
        // include.
        asked.push_back("file " + title + " [" + filter + "] " +
                        (startFolder == shellDirectories().source ? "source" : startFolder) + " " +
                        proposed);
        // The path is filled in whatever the answer is, which lets the cancel and error cases show
        // that the statement does not store it.
        path = chosenPath;
        return fileAnswer;
    }
    bool rollDice(const std::string& dice, std::string& result) override {
        asked.push_back("roll " + dice);
        result = rolled;
        // An empty rolled text plays the part of a roll that gave no result.
        return !rolled.empty();
    }
    void openDialogWindow(CharacterSheet& sheet, int dialogIndex) override {
        asked.push_back("dialog " + sheet.dialogs[dialogIndex].name);
    }
    void openListWindow(CharacterSheet& sheet, int listIndex) override {
        asked.push_back("list " + sheet.lists[listIndex].name);
    }
    bool sendMenuCommand(const std::string& name) override {
        asked.push_back("command " + name);
        return name != "NoSuchCommand";
    }
    bool updateProgress(CharacterSheet&, const ScriptProgressRequest& request) override {
        // Indexed by the numeric value of request.step, so the order here has to follow that
        // enumeration.
        static const char* const steps[] = {"show", "append", "pause"};
        // The bar appears only when a text was given: "show Training|Starting" has one, "show
        // Training" has none, and "append |one" has a text with an empty title.
        asked.push_back(std::string("progress ") + steps[static_cast<int>(request.step)] + " " +
                        request.title + (request.hasText ? "|" + request.text : ""));
        return progressWorks;
    }
    void closeProgress() override { asked.push_back("close progress"); }
    void openPictureLibrary(CharacterSheet& sheet, int dialogIndex, DialogItem* item) override {
        // A negative index means no dialog and a null item means no field, giving "pictures",
        // "pictures Portrait" or "pictures Portrait." followed by the field name.
        asked.push_back("pictures" +
                        (dialogIndex < 0 ? std::string() : " " + sheet.dialogs[dialogIndex].name) +
                        (item ? "." + textOrEmpty(item->name) : std::string()));
    }

    Texts asked;
    std::string chosenPath;
    // The tests use 1 for a chosen file, 0 for cancel and a negative number for a dialog error.
    int fileAnswer = 0;
    std::string rolled;
    bool progressWorks = true;
};

class ScriptWindowStatementsTest : public ScriptSheetTest {
  protected:
    std::string value(const char* name) {
        return scriptVariableText(sheet.scriptSymbols.get(), name, ScriptStringStyle::quoted);
    }

    // One script with its expected outcome. The asked and messages lists must match completely,
    // while variables checks just the names it lists.
    struct Case {
        std::string script;
        int result;
        Texts asked;
        std::map<std::string, std::string> variables;
        Texts messages;
    };

    // Variables, messages and recorded calls start empty for each row, but the answers set in
    // windows and any change to the sheet carry over. Rows that need another answer therefore go
    // in a separate call.
    void runCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            sheet.scriptSymbols.reset();
            messages.clear();
            windows.asked.clear();
            EXPECT_EQ(run(c.script), c.result) << c.script;
            EXPECT_EQ(windows.asked, c.asked) << c.script;
            for (const auto& [name, expected] : c.variables)
                EXPECT_EQ(value(name.c_str()), expected) << c.script << " -> " << name;
            EXPECT_EQ(errors(), c.messages) << c.script;
        }
    }

    // Walks the dialog's linked items and returns the name of the first picture, or an empty text
    // when the dialog or a picture is missing. Callers must check for the empty text before
    // building a script from it.
    std::string pictureFieldOfPortrait() {
        const SheetDialogRecord* portrait = findDialogByName(sheet, "Portrait");
        for (const DialogItem* item = portrait ? portrait->firstItem.get() : nullptr; item;
             item = item->next.get())
            if (item->kind == kDlgItemPicture)
                return textOrEmpty(item->name);
        return {};
    }

    RecordingWindows windows;
};

// A statement with bad syntax or a pattern that is not a string fails with result 0 before the
// window is asked, hence the empty asked lists. Title and pattern may be bare words, quoted texts
// or expressions: the concat call reaches the window as "A|*.chr".
TEST_F(ScriptWindowStatementsTest, GetfilenameStoresTheChosenPath) {
    const std::string source = shellDirectories().source;
    windows.fileAnswer = 1;
    windows.chosenPath = source + "/emberfall.cst";
    runCases({
        // Inside the source folder the name is stored relative to it.
        {"getfilename f, \"Pick one\", \"Templates|*.cst\";",
         1,
         {"file Pick one [Templates|*.cst] source "},
         {{"f", "\"emberfall.cst\""}},
         {}},
        // A name the variable holds already is offered again.
        {"f = \"tamsin.chr\"; getfilename f, Pick, concat(\"A|*.\", \"chr\");",
         1,
         {"file Pick [A|*.chr] source " + joinPath(source, "tamsin.chr")},
         {{"f", "\"emberfall.cst\""}},
         {}},
        {"getfilename f Pick;", 0, {}, {}, {"Missing ',' for getfilename after variable name."}},
        {"getfilename f, Pick;", 0, {}, {}, {"Missing ',' for getfilename after title."}},
        {"getfilename f, Pick, 3;", 0, {}, {}, {"File pattern for getfilename must be string."}},
        {"getfilename f, Pick, 3 +;",
         0,
         {},
         {},
         {"Error in file pattern for getfilename: 3 +. Error: Expression incomplete"}},
    });
    // A path outside the source folder is kept whole, with its slashes turned into backslashes.
    windows.chosenPath = "/elsewhere/notes.txt";
    runCases({{"getfilename f, Pick, \"*.txt\";",
               1,
               {"file Pick [*.txt] source "},
               {{"f", "\"\\elsewhere\\notes.txt\""}},
               {}}});
}

// Neither cancel nor a dialog error stops the script: the result stays 1 and the variable becomes
// the number 0, even where it held "x" before.
TEST_F(ScriptWindowStatementsTest, GetfilenameGoesOnAfterCancelAndDialogErrors) {
    windows.chosenPath = "ignored";
    windows.fileAnswer = 0;
    runCases({{"f = \"x\"; getfilename f, Pick, \"*\"; after = 1;",
               1,
               {"file Pick [*] source " + joinPath(shellDirectories().source, "x")},
               {{"f", "0"}, {"after", "1"}},
               {}}});
    // This code has a message of its own, and the statement after getfilename still runs.
    windows.fileAnswer = -0x3002;
    runCases({{"getfilename f, Pick, \"*\"; after = 1;",
               1,
               {"file Pick [*] source "},
               {{"f", "0"}, {"after", "1"}},
               {"Illegal file name specified."}}});
    // A code without its own wording is shown as a positive decimal number: -0xFFFF becomes 65535.
    windows.fileAnswer = -0xFFFF;
    runCases({{"getfilename f, Pick, \"*\";",
               1,
               {"file Pick [*] source "},
               {{"f", "0"}},
               {"Can't get file name: 65535."}}});
}

TEST_F(ScriptWindowStatementsTest, DierollerStoresNumbersAndTexts) {
    // A result that is a plain number is stored as a number, so r reads 14 without quotes. The
    // dice text is passed on after $$n is replaced, with its space kept: "3 d6". Without a
    // variable name the roll still takes place and r stays unset.
    windows.rolled = "14";
    runCases({
        {"n = 3; dieroller $$n d6, r;", 1, {"roll 3 d6"}, {{"r", "14"}}, {}},
        {"dieroller \"1d20\";", 1, {"roll 1d20"}, {{"r", "<none>"}}, {}},
    });
    // A result with several parts is stored as text and not added up, so r holds "3 + 4 + 1" and
    // not 8.
    windows.rolled = "3 + 4 + 1";
    runCases({{"dieroller 3d6, r;", 1, {"roll 3d6"}, {{"r", "\"3 + 4 + 1\""}}, {}}});
    // Nothing rolled: the variable is left alone and the script goes on.
    windows.rolled.clear();
    runCases({{"r = 5; dieroller 3d6, r; after = 1;",
               1,
               {"roll 3d6"},
               {{"r", "5"}, {"after", "1"}},
               {}}});
}

// The lookup ignores case, as "portrait" opens Portrait, and a name that is no dialog is tried as
// a list. An unknown name ends the script, so after is never set. A missing semicolon is found
// before any window opens.
TEST_F(ScriptWindowStatementsTest, OpenwindowFindsDialogsThenLists) {
    runCases({
        {"openwindow \"portrait\";", 1, {"dialog Portrait"}, {}, {}},
        {"openwindow Skills;", 1, {"list Skills"}, {}, {}},
        {"openwindow Nowhere; after = 1;",
         0,
         {},
         {{"after", "<none>"}},
         {"No window named Nowhere found for openwindow"}},
        {"openwindow Skills", 0, {}, {}, {"Premature end found scanning for statement end"}},
    });
}

// Whether a command is known is decided by the reply of sendMenuCommand, so the refused name is
// recorded too before the script fails. Without the closing semicolon nothing is sent.
TEST_F(ScriptWindowStatementsTest, MenucommandSendsKnownCommandsOnly) {
    runCases({
        {"menucommand WindowPackWindows; after = 1;",
         1,
         {"command WindowPackWindows"},
         {{"after", "1"}},
         {}},
        {"menucommand NoSuchCommand;",
         0,
         {"command NoSuchCommand"},
         {},
         {"Unknown menu command: NoSuchCommand."}},
        {"menucommand FilePrint", 0, {}, {}, {"Premature end found scanning for statement end"}},
    });
}

// closeprogress with a text first pauses on that text and then closes, which gives "pause |Done"
// before "close progress". A script that ends with its window still open gets the close as well,
// as the lone showprogress row expects. Quotes keep the comma inside "two, three" from splitting
// the argument.
TEST_F(ScriptWindowStatementsTest, ProgressStatementsWriteToOneWindow) {
    runCases({
        {"showprogress \"Training\", Starting; appendprogress one; appendprogress \"two, "
         "three\"; n = 3; appendprogress $$n; pauseprogress Wait; closeprogress \"\", Done;",
         1,
         {"progress show Training|Starting", "progress append |one", "progress append |two, three",
          "progress append |3", "progress pause Wait", "progress pause |Done", "close progress"},
         {},
         {}},
        {"showprogress;", 1, {"progress show ", "close progress"}, {}, {}},
        {"showprogress Training", 0, {}, {}, {"Premature end found scanning for statement end"}},
    });
    // When the window cannot be made, each of the three statements records its request, fails the
    // script with a message and expects no close.
    windows.progressWorks = false;
    runCases({
        {"showprogress Training;",
         0,
         {"progress show Training"},
         {},
         {"Unable to create progress window "}},
        {"appendprogress x;",
         0,
         {"progress append |x"},
         {},
         {"Unable to create progress window Progess Dialog"}},
        {"pauseprogress Halt;",
         0,
         {"progress pause Halt"},
         {},
         {"Unable to create progress window Halt"}},
    });
}

// Names are checked before the library opens, so the refused rows record no call. The part after
// the dot must name a picture item of that dialog; player does not.
TEST_F(ScriptWindowStatementsTest, PicturelibraryChecksItsNamesAndOpensTheLibrary) {
    const std::string picture = pictureFieldOfPortrait();
    // An empty name would turn the dotted script below into "Portrait.;" and test something else.
    ASSERT_FALSE(picture.empty());
    runCases({
        {"picturelibrary;", 1, {"pictures"}, {}, {}},
        {"picturelibrary portrait;", 1, {"pictures Portrait"}, {}, {}},
        {"picturelibrary Portrait." + picture + ";", 1, {"pictures Portrait." + picture}, {}, {}},
        {"picturelibrary Nowhere;",
         0,
         {},
         {},
         {"No dialog named Nowhere exists in this character sheet."}},
        {"picturelibrary Portrait.player;",
         0,
         {},
         {},
         {"No picture dialog item named player in Portrait."}},
    });
}

} // namespace
