/*
 * Tests converting and generating character sheets from end to end on the sample files: through
 * the Convert dialog, by calling convertCharsheet with a ready choice, and by opening a foreign
 * file that a converter program translates. The tests follow one pattern: open a sheet, run the
 * conversion, pump messages, then check the recorded messages, the number of sheet windows and the
 * state of the original. Modal dialogs block their caller, so they are answered by probes that run
 * while the dialog is up. Tests that change a script or add a converter work on a copy of the
 * samples in the temporary folder.
 */
#include "datasheets/datasheets_seams.h"
#include "dialogs/ui/sheet_window_state.h"
#include "expr/expr_value.h"
#include "files/conversion_choice.h"
#include "itemtree/list_find.h"
#include "resources/resource.h"
#include "scripts/external_converters.h"
#include "scripts/script_state.h"
#include "scripts/ui/conversion_progress_window.h"
#include "sheet/character_sheet.h"
#include "sheet/dialog_fields.h"
#include "sheet/game_systems.h"
#include "sheetwindows/ui/sheet_family.h"
#include "sheetwindows/ui/sheet_save.h"
#include "shell/ui/convert_sheet.h"
#include "shell/ui/open_files.h"
#include "shell/ui/shell_state.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_folder.h"
#include "tests/support/sheet_item_lines.h"
#include "tests/support/ui/window_test.h"

#include <dlgs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Binary mode keeps line ends untranslated, so comparing two results compares the file byte for
// byte.
std::string sampleBytes(const char* name) {
    std::ifstream in(std::string(VELL_SAMPLES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// An empty string stands for no selection, which LB_GETCURSEL reports as LB_ERR.
std::string selectedLine(HWND dialog, int id) {
    const LRESULT line = SendDlgItemMessageA(dialog, id, LB_GETCURSEL, 0, 0);
    if (line == LB_ERR)
        return {};
    return listBoxLines(dialog, id)[static_cast<std::size_t>(line)];
}

// Returns void because ASSERT_NE needs that; a failed assertion leaves this helper but not the
// test that called it.
void chooseLine(HWND dialog, int id, const char* text) {
    // Index -1 searches from the top. LB_SELECTSTRING matches the beginning of a line without
    // regard to case, so the text must be long enough to tell lines apart: "emberfall.cst" does
    // not match "emberfall_journal.cst", but "emberfall" would match both.
    ASSERT_NE(SendDlgItemMessageA(dialog, id, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(text)),
              LB_ERR)
        << text;
    // A selection made by message sends no LBN_SELCHANGE, so the dialog has to be told by hand.
    notifyDialog(dialog, id, LBN_SELCHANGE);
}

// The text a field of the sheet's main dialog shows.
std::string fieldText(CharacterSheet& sheet, const char* name) {
    // Looks through the first dialog's chain of items and skips those without a window. If nothing
    // matches, the returned marker names the field, which makes the failed comparison readable.
    for (DialogItem* item = sheet.dialogs[0].firstItem.get(); item; item = item->next.get())
        if (textOrEmpty(item->name) == name && item->window)
            return windowText(static_cast<HWND>(item->window));
    return "<no field " + std::string(name) + ">";
}

// Reads the value from the sheet's data and not from a window, so it works for a dialog that is
// not on screen.
std::string dialogFieldValue(CharacterSheet& sheet, const char* dialog, const char* name) {
    const std::optional<ExprValue> value = getDialogFieldValue(sheet, dialog, name);
    if (!value)
        return "<no field " + std::string(name) + ">";
    std::string text;
    formatValueToString(*value, text);
    return text;
}

// The script's dialog during a generation, told apart from the progress
// window (a dialog too, shown first and never disabled).
std::function<int(HWND)> scriptDialogProbe;

// Runs from a timer that belongs to the thread and not to a window, so any message loop on the
// thread delivers it, including the one inside the script's modal dialog. Until both a fitting
// dialog and a probe exist it returns and lets the timer fire again.
void CALLBACK probeScriptDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND found = nullptr;
    // A lambda used as a Win32 callback cannot capture, so the found window travels back through
    // the LPARAM.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM result) {
            // "#32770" is the window class of standard dialogs. The enabled check passes over a
            // dialog that is blocked by another modal one.
            char name[16] = "";
            GetClassNameA(window, name, sizeof name);
            if (std::string(name) != "#32770" || !IsWindowVisible(window) ||
                !IsWindowEnabled(window) || window == conversionProgressWindow())
                return TRUE;
            *reinterpret_cast<HWND*>(result) = window;
            // Stops the enumeration at the first match.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    if (found == nullptr || !scriptDialogProbe)
        return;
    // Stopped before the probe runs, since a probe that handles messages could otherwise let the
    // timer call in again.
    KillTimer(nullptr, timer);
    // Moved into a local and the global cleared first, so the probe runs once; a moved-from
    // std::function is not guaranteed to be empty.
    const std::function<int(HWND)> probe = std::move(scriptDialogProbe);
    scriptDialogProbe = nullptr;
    // Posted and not sent, so the dialog closes after this callback has returned. A probe that
    // returns 0 leaves the dialog open.
    if (const int command = probe(found))
        PostMessageA(found, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

class ConvertSheetTest : public SheetFrameTest {
  protected:
    // A conversion loads the data sheets the old sheet uses, as the program does.
    static void SetUpTestSuite() {
        // This static function hides the base class's one, so the base setup has to be called
        // explicitly.
        SheetFrameTest::SetUpTestSuite();
        installDataSheetsSeams();
    }

    void SetUp() override {
        SheetFrameTest::SetUp();
        // Earlier file dialogs may have left another drive current, which
        // the samples' drive-less path would then be read on.
        SetCurrentDirectoryA(VELL_SAMPLES_DIR);
        // The choice outlives a conversion and would carry over from one test to the next,
        // changing which template and script the dialog selects first.
        rememberedConversionChoice() = {};
    }

    HWND activeChild() {
        return reinterpret_cast<HWND>(SendMessageA(shell.mdiClient, WM_MDIGETACTIVE, 0, 0));
    }

    // FindWindowExA continues after the child it is given, so the loop visits the MDI client's
    // children of the sheet class and passes over other windows.
    int sheetWindowCount() {
        int count = 0;
        for (HWND child = FindWindowExA(shell.mdiClient, nullptr, kSheetWindowClass, nullptr);
             child; child = FindWindowExA(shell.mdiClient, child, kSheetWindowClass, nullptr))
            ++count;
        return count;
    }

    // File | Convert on the active sheet, the probe looking at the dialog
    // and naming the button that ends it.
    void convertThroughDialog(const std::function<int(HWND)>& probe) {
        // Proves that a dialog appeared at all. Without the flag, a command that opened none would
        // skip the probe's checks and the test could still pass.
        bool probed = false;
        probeModalDialog(
            [&] {
                command(IDM_CONVERT);
                return 0;
            },
            [&](HWND dialog) {
                probed = true;
                return probe(dialog);
            });
        // Lets work queued by the command finish before the caller looks at the windows.
        pumpMessages();
        EXPECT_TRUE(probed);
    }

    // Collects the messages the program would show and supplies the answers a test has set, so no
    // message box waits for a user.
    MessageRecorder messages;
};

TEST_F(ConvertSheetTest, TamsinMovesIntoTheJournalLayoutAndHerFileStaysAsItWas) {
    // Taken before anything is opened, to be compared with the file after the conversion.
    const std::string before = sampleBytes("tamsin.chr");
    HWND old = open("tamsin.chr");
    ASSERT_NE(old, nullptr) << testing::PrintToString(messages.texts());
    EXPECT_TRUE(enabled(IDM_CONVERT));
    convertThroughDialog([](HWND dialog) {
        EXPECT_EQ(listBoxLines(dialog, IDC_CONVERT_TEMPLATES),
                  (Lines{"emberfall.cst", "emberfall_journal.cst", "emberfall_quick.cst"}));
        // The sheet's own template is offered first.
        EXPECT_EQ(selectedLine(dialog, IDC_CONVERT_TEMPLATES), "emberfall.cst");
        EXPECT_EQ(listBoxLines(dialog, IDC_CONVERT_SCRIPTS),
                  (Lines{"(None)", "emberfall_generate.cnv", "emberfall_journal.cnv",
                         "emberfall_quick.cnv", "emberfall_update.cnv"}));
        chooseLine(dialog, IDC_CONVERT_TEMPLATES, "emberfall_journal.cst");
        EXPECT_TRUE(dialogShowsText(dialog, "A hero of Emberfall, journal layout"));
        // The script names levels the sheet and the template do not have.
        EXPECT_EQ(selectedLine(dialog, IDC_CONVERT_SCRIPTS), "(None)");
        chooseLine(dialog, IDC_CONVERT_SCRIPTS, "emberfall_journal.cnv");
        EXPECT_TRUE(dialogShowsText(dialog, "Emberfall: into the journal layout"));
        return IDOK;
    });
    EXPECT_EQ(messages.texts(), Lines{});
    HWND window = activeChild();
    // The converted sheet must be a new window, not the old one changed in place.
    ASSERT_NE(window, old);
    CharacterSheet* sheet = getWindowSheet(window);
    ASSERT_NE(sheet, nullptr);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(windowText(window).rfind("Untitled", 0), 0u) << windowText(window);
    EXPECT_TRUE(sheet->flags & kSheetUntitled);
    // The new sheet exists only in memory, so it has to count as modified as well as untitled.
    EXPECT_TRUE(sheet->flags & kSheetModified);
    EXPECT_EQ(sheet->kind, kSheetCharacter);
    EXPECT_EQ(fieldText(*sheet, "player"), "Mara Voss");
    EXPECT_EQ(fieldText(*sheet, "Name"), "Tamsin Reedwater");
    EXPECT_FALSE(getWindowSheet(old)->flags & kSheetModified);
    EXPECT_EQ(sampleBytes("tamsin.chr"), before);

    // The choice is offered again the next time.
    SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), 0);
    // The old sheet has just been made active again, because Convert works on the active one.
    pumpMessages();
    convertThroughDialog([](HWND dialog) {
        EXPECT_EQ(selectedLine(dialog, IDC_CONVERT_TEMPLATES), "emberfall_journal.cst");
        EXPECT_EQ(selectedLine(dialog, IDC_CONVERT_SCRIPTS), "emberfall_journal.cnv");
        return IDCANCEL;
    });
    // The original and the first conversion; the cancelled dialog adds no window.
    EXPECT_EQ(sheetWindowCount(), 2);
}

TEST_F(ConvertSheetTest, TamsinConvertedToTheJournalLayoutSavesAndReopensWithAllTheScriptKeeps) {
    HWND old = open("tamsin.chr");
    ASSERT_NE(old, nullptr) << testing::PrintToString(messages.texts());
    CharacterSheet& tamsin = *getWindowSheet(old);
    const ConversionChoice choice{"emberfall_journal.cst", "emberfall_journal.cnv"};
    // Passing a choice takes the place of the dialog, so no probe is needed.
    CharacterSheet* converted = convertCharsheet(tamsin, &choice);
    ASSERT_NE(converted, nullptr) << testing::PrintToString(messages.texts());
    pumpMessages();
    EXPECT_EQ(converted->usedDataSheets, tamsin.usedDataSheets);
    HWND window = sheetWindowOf(*converted);

    // The new sheet has no name yet: Save asks for one.
    const std::string path =
        (std::filesystem::temp_directory_path() / "vell-converted-tamsin.chr").string();
    // Removes a file left by an earlier run, so that Save does not find the name already in use.
    DeleteFileA(path.c_str());
    const INT_PTR saved =
        probeModalDialog([&] { return saveCharsheet(window, *converted, false) ? 1 : 0; },
                         [&](HWND dialog) {
                             // The file name field has the id cmb13 when the common dialog uses a
                             // combo box for it and edt1 when it uses a plain edit field, so both
                             // are tried.
                             HWND field = GetDlgItem(dialog, cmb13);
                             SetWindowTextA(field ? field : GetDlgItem(dialog, edt1), path.c_str());
                             return IDOK;
                         });
    ASSERT_EQ(saved, 1) << testing::PrintToString(messages.texts());
    // Closes the converted sheet, so that what is read below comes from the saved file and not
    // from the window still open.
    SendMessageA(shell.mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
    pumpMessages();

    HWND reopened = nullptr;
    // The function takes the path by non-const reference and could change it; the untouched
    // original is needed to delete the file at the end.
    std::string reopenedPath = path;
    ASSERT_EQ(openFileByType(frame, reopenedPath, "vell-converted-tamsin.chr", reopened), 1);
    pumpMessages();
    EXPECT_EQ(messages.texts(), Lines{});
    CharacterSheet* read = getWindowSheet(reopened);
    ASSERT_NE(read, nullptr);
    // The journal layout has a Hero dialog where Tamsin's own sheet has Portrait, so these two
    // checks show that the new layout survived saving.
    EXPECT_NE(findDialogByName(*read, "Hero"), nullptr);
    EXPECT_EQ(findDialogByName(*read, "Portrait"), nullptr);
    // Attributes and the skills, now talents, with every option and value.
    EXPECT_EQ(sheetItemLines(*read), sheetItemLines(tamsin));
    // The portrait's fields, now the hero page's.
    for (const char* name : {"Name", "sworn", "player", "homeland", "rivers"})
        EXPECT_EQ(dialogFieldValue(*read, "Hero", name), dialogFieldValue(tamsin, "Portrait", name))
            << name;
    // The picture is compared by its bytes, since finding a field of the same name would not show
    // that the image came along.
    EXPECT_EQ(findDialogField(*findDialogByName(*read, "Hero"), "tamsin.png")->picture.bytes,
              findDialogField(*findDialogByName(tamsin, "Portrait"), "tamsin.png")->picture.bytes);
    EXPECT_EQ(read->notesText, tamsin.notesText);
    EXPECT_EQ(read->detailsText, tamsin.detailsText);
    EXPECT_EQ(read->usedDataSheets, tamsin.usedDataSheets);
    // The expected template name is that of the original sheet, taken from it and not from the
    // conversion choice.
    EXPECT_EQ(read->templateFile, tamsin.templateFile);
    DeleteFileA(path.c_str());
}

TEST_F(ConvertSheetTest, GenerateCharacterNeedsTheSheetsGenerationTemplateAndScript) {
    HWND old = open("tamsin.chr");
    ASSERT_NE(old, nullptr) << testing::PrintToString(messages.texts());
    EXPECT_FALSE(enabled(IDM_GENERATE_CHARACTER));
    // Sent although the menu item is greyed, to show that the command itself also refuses and
    // explains why.
    command(IDM_GENERATE_CHARACTER);
    EXPECT_EQ(messages.texts(),
              Lines{"Chargen template and script must be set in character sheet info before "
                    "character generation can be done."});
    EXPECT_EQ(sheetWindowCount(), 1);
}

TEST_F(ConvertSheetTest, AFailingScriptLeavesNoNewWindowAndTheOriginalAsItWas) {
    // A private copy, because the test changes a script and must leave the samples alone.
    const std::filesystem::path source =
        std::filesystem::temp_directory_path() / "vell-convert-failing";
    std::filesystem::remove_all(source);
    std::filesystem::create_directories(source);
    // Scratch files that other tests leave in the samples folder are not copied.
    for (const auto& file : std::filesystem::directory_iterator(VELL_SAMPLES_DIR))
        if (!isScratchCopyOfATest(file))
            std::filesystem::copy(file.path(), source / file.path().filename());
    // The bad statement is added behind the complete working script, so the sheet must be dropped
    // even though all the statements before the bad one are good.
    std::string script = sampleBytes("emberfall_journal.cnv");
    script += "\nnosuchstatement;\n";
    // The temporary stream closes at the end of the statement, so the script is fully on disk
    // before the conversion reads it.
    std::ofstream(source / "emberfall_journal.cnv", std::ios::binary) << script;
    // Points the program at the copy, which makes it pick up the altered script.
    shellDirectories().source = source.string();
    const std::string before = sampleBytes("tamsin.chr");
    HWND old = open("tamsin.chr");
    ASSERT_NE(old, nullptr) << testing::PrintToString(messages.texts());
    const ConversionChoice choice{"emberfall_journal.cst", "emberfall_journal.cnv"};
    EXPECT_EQ(convertCharsheet(*getWindowSheet(old), &choice), nullptr);
    pumpMessages();
    // A single message, so the failure is reported once and brings no follow-up messages.
    EXPECT_EQ(messages.texts().size(), 1u) << testing::PrintToString(messages.texts());
    EXPECT_EQ(sheetWindowCount(), 1);
    EXPECT_FALSE(getWindowSheet(old)->flags & kSheetModified);
    EXPECT_EQ(sampleBytes("tamsin.chr"), before);
    std::filesystem::remove_all(source);
}

// A template that is also loaded as a data sheet gives up its items first,
// and only when the user agrees.
TEST_F(ConvertSheetTest, ATemplateLoadedAsADataSheetIsUnloadedOnlyWhenTheUserAgrees) {
    HWND old = open("emberfall.cst");
    ASSERT_NE(old, nullptr) << testing::PrintToString(messages.texts());
    CharacterSheet& sheet = *getWindowSheet(old);
    ASSERT_NE(sheet.gameSystem, nullptr);
    // The entry is added by hand: the file name alone makes the template count as loaded, with no
    // need to load its items.
    LoadedDataSheet loaded;
    loaded.fileName = "emberfall.cst";
    sheet.gameSystem->loadedDataSheets.push_back(loaded);
    // Looks at the list afresh on each call, so it reflects the state after each answer.
    const auto isLoaded = [&] {
        return std::any_of(
            sheet.gameSystem->loadedDataSheets.begin(), sheet.gameSystem->loadedDataSheets.end(),
            [](const LoadedDataSheet& each) { return each.fileName == "emberfall.cst"; });
    };
    const ConversionChoice choice{"emberfall_journal.cst", ""};
    // No and Cancel must have the same effect: no conversion, and the data sheet stays loaded.
    for (const int answer : {kAnswerNo, kAnswerCancel}) {
        messages.answer(answer);
        EXPECT_EQ(convertCharsheet(sheet, &choice), nullptr);
        pumpMessages();
        EXPECT_TRUE(isLoaded());
        EXPECT_EQ(sheetWindowCount(), 1);
    }
    // One question for each of the two refusals.
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[0].caption, "Unload Items");
    EXPECT_EQ(messages.texts()[0],
              "The character sheet " + sheet.title +
                  " is loaded as a data sheet. To convert it, all items in it must be first "
                  "unloaded. Do you wish to unload the items?");

    // Drops the two earlier questions, so that texts()[0] below is the one asked in this run.
    messages.clear();
    messages.answer(kAnswerYes);
    EXPECT_NE(convertCharsheet(sheet, &choice), nullptr)
        << testing::PrintToString(messages.texts());
    pumpMessages();
    EXPECT_FALSE(isLoaded());
    EXPECT_EQ(sheetWindowCount(), 2);
    // The question first; the copy into the journal layout may add its own notes.
    ASSERT_FALSE(messages.texts().empty());
    EXPECT_EQ(messages.texts()[0].rfind("The character sheet ", 0), 0u) << messages.texts()[0];
}

// Stops a list statement at its nth item, by the Esc key or by the progress
// window's Cancel (seen at the item after). Polls outside a list statement
// come from evaluations, which ask a question of their own.
class CancelAtPoll : public MessageRecorder {
  public:
    // The two ways a user can cancel, which reach the conversion by different routes.
    enum class By { kKey, kButton };
    CancelAtPoll(int poll, By by) : poll_(poll), by_(by) {}

    // Called whenever the program asks whether Esc was pressed. With poll_ at 2, the first call
    // inside a list raises polls_ to 1 and returns false, the second reaches 2 and cancels, and
    // later ones go past 2 and do nothing.
    bool takeCancelKey() override {
        // The order of the two tests matters: outside a list the first one ends the check before
        // polls_ is raised, so those calls are not counted.
        if (scriptRunState().listsInProgress == 0 || ++polls_ != poll_)
            return false;
        if (by_ == By::kKey)
            return true;
        // Posted, so it takes effect when the conversion next handles messages. Returning false
        // keeps the key route out of it, leaving the button as the sole cause.
        PostMessageA(conversionProgressWindow(), WM_COMMAND, IDCANCEL, 0);
        return false;
    }

  private:
    // Counts polls made inside list statements, not all polls.
    int polls_ = 0;
    int poll_;
    By by_;
};

TEST_F(ConvertSheetTest, CancellingAtAnyItemOpensNothingAndLeavesTamsinAsSheWas) {
    const std::filesystem::path source =
        std::filesystem::temp_directory_path() / "vell-convert-cancel";
    std::filesystem::remove_all(source);
    std::filesystem::create_directories(source);
    for (const auto& file : std::filesystem::directory_iterator(VELL_SAMPLES_DIR))
        if (!isScratchCopyOfATest(file))
            std::filesystem::copy(file.path(), source / file.path().filename());
    // Walks the skills item by item, polling for a cancel at each.
    std::ofstream(source / "emberfall_journal.cnv", std::ios::binary)
        << sampleBytes("emberfall_journal.cnv") << "\nlist Skills default ~ end endlist\n";
    shellDirectories().source = source.string();
    const std::string before = sampleBytes("tamsin.chr");
    HWND old = open("tamsin.chr");
    ASSERT_NE(old, nullptr) << testing::PrintToString(messages.texts());
    const ConversionChoice choice{"emberfall_journal.cst", "emberfall_journal.cnv"};
    // Six runs in all, two ways of cancelling at three items each, all on the same open sheet, so
    // anything left over from one run would disturb the next.
    for (const CancelAtPoll::By by : {CancelAtPoll::By::kKey, CancelAtPoll::By::kButton})
        for (int poll = 1; poll <= 3; ++poll) {
            // Names the way and the item in a failure message, since the same lines run six times.
            SCOPED_TRACE(testing::Message() << (by == CancelAtPoll::By::kKey ? "key" : "button")
                                            << " at poll " << poll);
            // A new recorder for each run, so its count starts at zero and its texts hold the
            // messages of that run alone.
            CancelAtPoll cancel(poll, by);
            EXPECT_EQ(convertCharsheet(*getWindowSheet(old), &choice), nullptr);
            pumpMessages();
            EXPECT_EQ(cancel.texts(), Lines{"Conversion canceled."});
            EXPECT_EQ(sheetWindowCount(), 1);
            // The progress window must go away after a cancel too, not just after a finished run.
            EXPECT_EQ(conversionProgressWindow(), nullptr);
            EXPECT_FALSE(getWindowSheet(old)->flags & kSheetModified);
        }
    EXPECT_EQ(sampleBytes("tamsin.chr"), before);
    // Nothing stays cancelled: the next run converts.
    ASSERT_NE(convertCharsheet(*getWindowSheet(old), &choice), nullptr)
        << testing::PrintToString(messages.texts());
    pumpMessages();
    EXPECT_EQ(sheetWindowCount(), 2);
    std::filesystem::remove_all(source);
}

TEST_F(ConvertSheetTest, TheJournalTemplateGeneratesAHeroAndItsProgressWindowCancelsTheRun) {
    HWND journal = open("emberfall_journal.cst");
    ASSERT_NE(journal, nullptr) << testing::PrintToString(messages.texts());
    EXPECT_TRUE(enabled(IDM_GENERATE_CHARACTER));
    // The script's dialog waits for the user; the progress window is up.
    const auto generate = [&](bool cancel, int calling) {
        // Filled in by the probe and returned, so the caller can check the progress window's title
        // as it was during the run.
        std::string caption;
        // Captures locals by reference, which is valid because the command does not return before
        // the script's dialog has ended; the global is cleared afterwards so that no dangling
        // reference stays behind.
        scriptDialogProbe = [&](HWND dialog) {
            HWND progress = conversionProgressWindow();
            caption = progress ? windowText(progress) : "<no progress window>";
            if (progress && cancel)
                SendMessageA(progress, WM_COMMAND, IDCANCEL, 0);
            // Picks the entry by index in the first combo box of the script's dialog.
            SendMessageA(FindWindowExA(dialog, nullptr, "ComboBox", nullptr), CB_SETCURSEL, calling,
                         0);
            // Ends the script's dialog with OK in the cancelled run too, so the cancel can come
            // only from the progress window.
            return IDOK;
        };
        // Started before the command, which blocks in the script's dialog; from then on the timer
        // is the way in.
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, probeScriptDialog);
        command(IDM_GENERATE_CHARACTER);
        // Needed in case no dialog appeared and the callback never stopped the timer itself.
        // Stopping it twice does no harm.
        KillTimer(nullptr, timer);
        scriptDialogProbe = nullptr;
        pumpMessages();
        return caption;
    };
    EXPECT_EQ(generate(true, 1), "Generating character sheet...");
    ASSERT_EQ(messages.texts().size(), 1u) << testing::PrintToString(messages.texts());
    EXPECT_NE(messages.texts()[0].find("User canceled."), std::string::npos) << messages.texts()[0];
    EXPECT_EQ(sheetWindowCount(), 1);
    EXPECT_EQ(conversionProgressWindow(), nullptr);

    messages.clear();
    EXPECT_EQ(generate(false, 1), "Generating character sheet...");
    EXPECT_EQ(messages.texts(), Lines{});
    EXPECT_EQ(conversionProgressWindow(), nullptr);
    ASSERT_EQ(sheetWindowCount(), 2);
    HWND hero = activeChild();
    ASSERT_NE(hero, journal);
    CharacterSheet* sheet = getWindowSheet(hero);
    ASSERT_NE(sheet, nullptr);
    // The hero names emberfall.cst as its template, although it was generated from the journal
    // template.
    EXPECT_EQ(sheet->templateFile, "emberfall.cst");
    EXPECT_TRUE(sheet->flags & kSheetModified);
    // The archer's skill came from the skills data sheet, which the new hero
    // names, as the template does.
    SheetListRecord* skills = findListByName(sheet, "Skills");
    ASSERT_NE(skills, nullptr);
    ASSERT_NE(skills->firstItem, nullptr);
    EXPECT_EQ(textOrEmpty(skills->firstItem->name), "Archery");
    EXPECT_EQ(textOrEmpty(skills->firstItem->levelText), "2");
    // The chosen calling brings exactly one skill.
    EXPECT_EQ(skills->firstItem->next, nullptr);
    EXPECT_EQ(sheet->usedDataSheets, (Lines{"emberfall_skills.cds", "emberfall_gear.cds"}));
}

// A copy of the samples with the sample converter beside them.
class ExternalConversionTest : public ConvertSheetTest {
  protected:
    void SetUp() override {
        ConvertSheetTest::SetUp();
        folder_ = std::filesystem::temp_directory_path() / "vell-external-conversion";
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // Skips subfolders as well as scratch files.
        for (const auto& file : std::filesystem::directory_iterator(VELL_SAMPLES_DIR))
            if (file.is_regular_file() && !isScratchCopyOfATest(file))
                std::filesystem::copy(file.path(), folder_ / file.path().filename());
        std::filesystem::copy(VELL_HERO_CONVERTER, folder_ / "herocv.exe");
        shellDirectories().source = folder_.string();
        // Comes after the converter has been copied, because the descriptions are collected from
        // what is in the folder at that moment.
        conversionEntries() = loadConversionDescriptions(folder_.string());
    }
    // The folder goes last, after the base class has taken down its part of the test.
    void TearDown() override {
        freeConversionEntries();
        ConvertSheetTest::TearDown();
        std::filesystem::remove_all(folder_);
    }

    // Writes the given text as a file in the test folder and opens it as the program would. The
    // result is 1 when a sheet was opened and 0 when the conversion failed.
    int openHero(const char* name, const std::string& text, HWND& opened) {
        std::ofstream(folder_ / name, std::ios::binary) << text;
        std::string path = (folder_ / name).string();
        return openFileByType(frame, path, name, opened);
    }

    std::filesystem::path folder_;
};

TEST_F(ExternalConversionTest, AHeroFileOpensAsANewSheetNamedAfterIt) {
    // Checks the setup first: the sample converter is the one program found in the folder.
    ASSERT_EQ(conversionEntries().size(), 1u);
    HWND opened = nullptr;
    EXPECT_EQ(openHero("wenna.hero", "Hero=Bran Tiller\r\nPlayer=Wenna Hale\r\n", opened), 1)
        << testing::PrintToString(messages.texts());
    pumpMessages();
    EXPECT_EQ(messages.texts(), Lines{});
    ASSERT_EQ(sheetWindowCount(), 1);
    CharacterSheet* sheet = getWindowSheet(activeChild());
    ASSERT_NE(sheet, nullptr);
    // The title and path take the hero file's name with the extension .chr, so wenna.hero becomes
    // wenna.chr in the same folder.
    EXPECT_EQ(sheet->title, "wenna.chr");
    EXPECT_EQ(sheet->path, (folder_ / "wenna.chr").string());
    // Unlike a sheet made by File | Convert, this one already has a name. It is still modified,
    // because the .chr file has not been saved.
    EXPECT_FALSE(sheet->flags & kSheetUntitled);
    EXPECT_TRUE(sheet->flags & kSheetModified);
    EXPECT_EQ(fieldText(*sheet, "player"), "Wenna Hale");
    EXPECT_EQ(fieldText(*sheet, "Name"), "Bran Tiller");
}

// The converter's program copied in while the program runs: File | Open
// offers its file type at once.
TEST_F(ExternalConversionTest, AConverterCopiedInLaterIsOfferedByTheOpenDialog) {
    // Removes the copy made by SetUp and reads the folder again, so the test starts with no
    // converter known.
    std::filesystem::remove(folder_ / "herocv.exe");
    conversionEntries() = loadConversionDescriptions(folder_.string());
    ASSERT_TRUE(conversionEntries().empty());
    // The descriptions are deliberately not reloaded here; the Open dialog has to notice the
    // program by itself.
    std::filesystem::copy(VELL_HERO_CONVERTER, folder_ / "herocv.exe");
    std::vector<std::string> types;
    probeModalDialog([&] { return INT_PTR{openFileWithDialog(frame)}; },
                     [&](HWND dialog) {
                         // In the common file dialog cmb1 is the list of file types.
                         HWND box = GetDlgItem(dialog, cmb1);
                         const LRESULT count = SendMessageA(box, CB_GETCOUNT, 0, 0);
                         for (LRESULT i = 0; i < count; ++i) {
                             char text[MAX_PATH] = "";
                             SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                          reinterpret_cast<LPARAM>(text));
                             types.push_back(text);
                         }
                         // The list of types is all the test needs, so no file is opened.
                         return IDCANCEL;
                     });
    EXPECT_NE(std::find(types.begin(), types.end(), "Hero Files (*.hero)"), types.end())
        << testing::PrintToString(types);
}

TEST_F(ExternalConversionTest, AConverterThatFailsShowsItsOwnLineAndOpensNothing) {
    HWND opened = nullptr;
    EXPECT_EQ(openHero("nobody.hero", "Hero=Nobody\r\n", opened), 0);
    pumpMessages();
    // One message, whose text is the converter's own complaint, with no general error of the
    // program added to it.
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].caption, "Conversion Error");
    EXPECT_EQ(messages.texts(), Lines{"The hero file names no Player."});
    EXPECT_EQ(sheetWindowCount(), 0);
}

} // namespace
