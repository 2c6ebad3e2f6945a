// The designer's object and page dialogs opened from its commands, driven
// with messages, and what they changed read back from the saved file.
#include "core/number_text.h"
#include "printing/print_template_writer.h"
#include "printing/template_editor.h"
#include "printing/ui/designer_window.h"
#include "printing/ui/printer.h"
#include "resources/resource.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/printing/ui/designer_fixture.h"
#include "tests/printing/ui/printed_output.h"

#include <windows.h>

#include <colordlg.h>
#include <dlgs.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// One dialog of a script: the caption it must show and what is done to it;
// the command returned (0 for none) is posted to it.
struct DialogStep {
    // Compared for exact equality with the open dialog's caption. A dialog that stays open after a
    // refused value therefore needs a further step with the same caption to go on with.
    std::string caption;
    // Runs inside the timer callback while the dialog is open. It may fill controls and read them
    // into the test's locals, and a result such as IDOK or a button's id becomes the WM_COMMAND
    // that ends the step.
    std::function<int(HWND)> act;
};

// The script being run, owned by runDialogScript and null outside it. It has to be a global
// because a timer procedure gets no context pointer of its own.
std::deque<DialogStep>* pendingSteps = nullptr;

// Gives at most 127 characters, and an empty string when the window has no text, so a longer
// caption would come back cut short and match no step.
std::string captionOf(HWND window) {
    char text[128] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// The modal dialogs run their own message loops, and those loops dispatch this timer, which is how
// the script gets control while the command that opened the dialog is still waiting. Each tick
// handles at most one step.
void CALLBACK scriptTimer(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = findOpenDialog();
    // A dialog with another caption leaves the queue untouched, so the next tick looks again. This
    // covers the moments when one dialog is closing and the next has yet to appear.
    if (!dialog || !pendingSteps || pendingSteps->empty() ||
        captionOf(dialog) != pendingSteps->front().caption)
        return;
    // The step leaves the queue before it is run. Its action may send messages that start another
    // message loop and so another tick, which must find the following step at the front and not
    // run this one twice.
    DialogStep step = std::move(pendingSteps->front());
    pendingSteps->pop_front();
    // Posted rather than sent, so that this callback returns first and the dialog's own loop
    // handles the command. A command that opens a nested dialog then does not hold up the timer
    // procedure. A result of 0 leaves the dialog as the action left it.
    if (const int command = step.act(dialog))
        PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

// Runs the designer command through dialogs that open one after another
// (nested or in turn); the steps left undone.
std::size_t runDialogScript(const std::function<void()>& open, std::deque<DialogStep> steps) {
    // The address of the by-value parameter is good for as long as open() runs, so open must not
    // return before its last dialog has closed.
    pendingSteps = &steps;
    // With no window given, the system picks the timer's id, and that returned id is the one
    // KillTimer needs. A tick comes about every 10 milliseconds.
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, scriptTimer);
    open();
    // KillTimer does not take back a WM_TIMER already in the queue. A late one finds pendingSteps
    // null and does nothing.
    KillTimer(nullptr, timer);
    pendingSteps = nullptr;
    // What is left counts the dialogs that did not appear, so callers compare it with 0 to know
    // that the whole script was played.
    return steps.size();
}

// Setting the text of a combo box this way raises no CBN_EDITCHANGE, so a test that depends on the
// dialog noticing has to send that notification itself.
void setText(HWND dialog, int id, const char* text) {
    SetDlgItemTextA(dialog, id, text);
}

// Reads up to 255 characters. A control that does not exist gives an empty string, the same as an
// empty field.
std::string textOf(HWND dialog, int id) {
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Chooses a line, counted from 0, in a combo box or a list box. Windows sends no selection
// notification when a program sets the selection, so it is sent by hand. Without it the dialog
// would not update what depends on the chosen line.
void selectLine(HWND dialog, int id, int line, bool combo) {
    SendDlgItemMessageA(dialog, id, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(line),
                        0);
    notifyDialog(dialog, id, combo ? CBN_SELCHANGE : LBN_SELCHANGE);
}

// Adds to the designer fixture a template copy for each test and a way back from the saved file,
// so that a test can compare the template in memory with what was written.
class DesignerDialogsTest : public DesignerTest {
  protected:
    // Reads the default printer before the designer opens and remembers the copy's name for
    // saveAndReadBack. Each test passes its own stem, and the null window of a failed open is left
    // for the caller to assert on.
    HWND openCopy(const char* stem) {
        EXPECT_EQ(1, readDefaultPrinter());
        name_ = copyOfSampleTemplate(stem);
        return openDesigner(name_);
    }
    // Saves through the designer's own command and then parses the file anew. The result is a
    // separate template, so the checks on it do not see the one being edited. It may be null,
    // which callers assert against first.
    std::unique_ptr<PrintTemplate> saveAndReadBack() {
        command(IDM_SAVE);
        return readBack(name_);
    }
    // Writes each page as name, slash, background name, in page order. A page without a background
    // ends in the slash, as in "Border/", so one list shows order, names and references together.
    static std::vector<std::string> pageNames(const PrintTemplate& printTemplate) {
        std::vector<std::string> names;
        for (const PrintTemplatePage& page : printTemplate.pages)
            names.push_back(page.name().value_or("") + "/" +
                            page.backgroundPageName().value_or(""));
        return names;
    }

    // The template's file name, set by openCopy or by a test that writes its own template. The
    // window title starts with it, and saveAndReadBack reads the file by it.
    std::string name_;
};

TEST_F(DesignerDialogsTest, EditObjectPlacesAndRewritesATextObjectAndUndoPutsItBack) {
    HWND window = openCopy("vell-designer-object");
    ASSERT_TRUE(window);
    PrintTemplate& shown = *designerTemplate(window);
    PrintTemplateObject* title = shown.pages[0].objects()[1].get();
    // Taken before the edit, because the dialog is given a new left edge but no new right one, and
    // the object is expected to move without changing its width.
    const int32_t width = title->x2 - title->x1;
    const std::string text = title->extras().text.value_or("");
    // Checked before the click, as the click selects the title and enables the command.
    EXPECT_FALSE(enabled(IDM_EDIT_OBJECT)) << "nothing selected";
    click(window, centreOf(*title));
    ASSERT_TRUE(enabled(IDM_EDIT_OBJECT));
    EXPECT_FALSE(enabled(IDM_LINK)) << "literal text has no link";

    std::string shownText;
    // The first step types a measurement with trailing words. The dialog refuses it, reports it
    // and stays open, so the second step finds the same caption and corrects the value.
    const std::size_t left = runDialogScript([&] { command(IDM_EDIT_OBJECT); },
                                             {{"Edit Text Object",
                                               [&](HWND dialog) {
                                                   shownText = textOf(dialog, 108);
                                                   setText(dialog, 103, "1 inch or so");
                                                   return IDOK;
                                               }},
                                              {"Edit Text Object", [&](HWND dialog) {
                                                   setText(dialog, 103, "1in");
                                                   setText(dialog, 104, "0.75in");
                                                   setText(dialog, 108, "Renamed title");
                                                   return IDOK;
                                               }}});
    EXPECT_EQ(0u, left);
    EXPECT_EQ(text, shownText);
    ASSERT_THAT(messages.texts(), ElementsAre("Invalid measurement: 1 inch or so"));
    // Fetched again from the page rather than kept from before, so the checks do not depend on the
    // edit leaving the same object in place.
    title = shown.pages[0].objects()[1].get();
    // One inch is 1440 twips, so "1in" gives 1440, and "0.75in" gives 1080 for the top edge.
    EXPECT_EQ(1440, title->x1);
    EXPECT_EQ(1440 + width, title->x2) << "the width was left as it was";
    EXPECT_EQ(1080, title->y1);
    EXPECT_EQ("Renamed title", title->extras().text.value_or(""));
    // The device position must follow the edit as well. At 96 pixels an inch, 1440 * 96 / 1440
    // makes 96.
    EXPECT_EQ(1440 * shown.pixelsPerInchX / 1440, title->device.x1);

    // One undo has to take back everything the dialog changed at once: both the text and the
    // position.
    command(IDM_UNDO);
    title = shown.pages[0].objects()[1].get();
    EXPECT_EQ(text, title->extras().text.value_or(""));
    EXPECT_NE(1440, title->x1);

    // The object is selected again at its restored place and only its left edge is edited. The
    // saved file must then show the new position next to the original text, which proves that the
    // undone text was not written.
    click(window, centreOf(*title));
    runDialogScript([&] { command(IDM_EDIT_OBJECT); }, {{"Edit Text Object", [&](HWND dialog) {
                                                             setText(dialog, 103, "1in");
                                                             return IDOK;
                                                         }}});
    auto read = saveAndReadBack();
    ASSERT_TRUE(read);
    EXPECT_EQ(1440, read->pages[0].objects()[1]->x1);
    EXPECT_EQ(text, read->pages[0].objects()[1]->extras().text.value_or(""));
}

TEST_F(DesignerDialogsTest, PagesAreRenamedReorderedDeletedAndAddedAndTheirBackgroundsFollow) {
    HWND window = openCopy("vell-designer-pages");
    ASSERT_TRUE(window);
    PrintTemplate& shown = *designerTemplate(window);
    ASSERT_TRUE(enabled(IDM_PAGES));
    // The lines of the page list as the dialog first shows them and as they stand after the
    // changes, copied out because the list is gone once the dialog closes.
    std::vector<std::string> firstLines, lastLines;
    std::string offeredName;
    // Answers are queued before the dialogs open and used in order, so they must follow the order
    // of the questions: the rename comes before the deletion.
    messages.answer(IDYES); // follow the background's new name
    messages.answer(IDYES); // delete Gear
    const std::size_t left = runDialogScript(
        [&] { command(IDM_PAGES); }, {{"Modify Print Template Pages",
                                       [&](HWND dialog) {
                                           firstLines = listBoxLines(dialog, 100);
                                           selectLine(dialog, 100, 0, false);
                                           // Opens the page info dialog on top of this one. When
                                           // that closes, the list dialog is in front again, so
                                           // the script names it a second time.
                                           return 106; // Edit
                                       }},
                                      {"Edit Page Info",
                                       [&](HWND dialog) {
                                           setText(dialog, 100, "Border");
                                           return IDOK;
                                       }},
                                      {"Modify Print Template Pages",
                                       [&](HWND dialog) {
                                           selectLine(dialog, 100, 2, false);
                                           notifyDialog(dialog, 103, BN_CLICKED); // More Skills up
                                           selectLine(dialog, 100, 3, false);
                                           notifyDialog(dialog, 102, BN_CLICKED); // Gear goes
                                           selectLine(dialog, 100, 1, false);
                                           return 101; // Add after More Skills
                                       }},
                                      {"Edit Page Info",
                                       [&](HWND dialog) {
                                           offeredName = textOf(dialog, 100);
                                           // The page type's constant serves as the line number,
                                           // so the combo box must list the types in the order of
                                           // their values.
                                           selectLine(dialog, 101, kPageOptional, true);
                                           setText(dialog, 102, "notesCount > 0");
                                           selectLine(dialog, 103, 1, true); // Border
                                           return IDOK;
                                       }},
                                      {"Modify Print Template Pages", [&](HWND dialog) {
                                           lastLines = listBoxLines(dialog, 100);
                                           // Selecting the new page just before closing makes it
                                           // the designer's current page, which the checks on
                                           // currentPage and on the window title rely on. IDCANCEL
                                           // closes the list without taking back the changes made
                                           // in it.
                                           selectLine(dialog, 100, 2, false);
                                           return IDCANCEL; // Close shows the selected page
                                       }}});
    ASSERT_EQ(0u, left);
    EXPECT_THAT(firstLines,
                ElementsAre("4	Frame", "7	Character", "2	More Skills", "3	Gear"));
    EXPECT_EQ("Page 3", offeredName);
    EXPECT_THAT(lastLines, ElementsAre("4	Border", "2	More Skills", "0	Page 3",
                                       "7	Character"));
    ASSERT_EQ(2u, messages.texts().size());
    EXPECT_THAT(messages.texts()[0],
                HasSubstr("old page name (Frame) to the new page name (Border)"));
    EXPECT_EQ("Delete page Gear?", messages.texts()[1]);
    // Counted from 0, so 2 is the third page, Page 3.
    EXPECT_EQ(2u, shown.currentPage);
    EXPECT_EQ(name_ + ": Page 3", captionOf(window));
    EXPECT_TRUE(shown.flags & kTemplateModified);

    auto read = saveAndReadBack();
    ASSERT_TRUE(read);
    // More Skills and Character had Frame as their background and now name Border, because the
    // question about following the new name was answered with yes. Page 3 got Border from its own
    // dialog.
    EXPECT_THAT(pageNames(*read),
                ElementsAre("Border/", "More Skills/Border", "Page 3/Border", "Character/Border"));
    EXPECT_EQ(kPageOptional, read->pages[2].type);
    EXPECT_EQ("notesCount > 0", read->pages[2].expression().value_or(""));
}

TEST_F(DesignerDialogsTest, NewPageRefusesATakenNameAndShowsTheAddedPage) {
    HWND window = openCopy("vell-designer-new-page");
    ASSERT_TRUE(window);
    PrintTemplate& shown = *designerTemplate(window);
    std::vector<std::string> types;
    const std::size_t left = runDialogScript(
        [&] { command(IDM_NEW_PAGE); }, {{"Edit Page Info",
                                          [&](HWND dialog) {
                                              // The first page is current, so the new page goes in
                                              // second place and is offered "Page 2".
                                              EXPECT_EQ("Page 2", textOf(dialog, 100));
                                              EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 102)))
                                                  << "Normal: no condition";
                                              // The template has a page named Gear. The refusal of
                                              // "gear" shows that page names are compared without
                                              // regard to case.
                                              setText(dialog, 100, "gear");
                                              return IDOK;
                                          }},
                                         {"Edit Page Info", [&](HWND dialog) {
                                              setText(dialog, 100, "Notes");
                                              selectLine(dialog, 103, 1, true);
                                              return IDOK;
                                          }}});
    ASSERT_EQ(0u, left);
    ASSERT_THAT(
        messages.texts(),
        ElementsAre("Another page is already named 'gear'. Each page name must be unique."));
    // The sample's four pages and one new one. The refused attempt must not have left a page
    // behind.
    ASSERT_EQ(5u, shown.pages.size());
    EXPECT_EQ(1u, shown.currentPage);
    EXPECT_EQ(name_ + ": Notes", captionOf(window));
    auto read = saveAndReadBack();
    ASSERT_TRUE(read);
    EXPECT_EQ("Notes/Frame", pageNames(*read)[1]);
}

TEST_F(DesignerDialogsTest, LinkMakesATextBoxAContinuationAfterBothWarnings) {
    HWND window = openCopy("vell-designer-link");
    ASSERT_TRUE(window);
    PrintTemplate& shown = *designerTemplate(window);
    // The click that follows lands on the page being shown, so the designer has to move to the
    // second page before the text box can be selected.
    command(IDM_NEXT_PAGE); // Character
    PrintTemplateObject* box = shown.pages[1].objects()[0].get();
    ASSERT_EQ(kObjectTextBox, box->type);
    // The box must have text to lose, or the second warning would have no reason to appear and its
    // queued answer would be left over.
    ASSERT_FALSE(box->extras().text.value_or("").empty());
    click(window, centreOf(*box));
    ASSERT_TRUE(enabled(IDM_LINK));
    // Holds the state of the OK button at three moments: as the dialog opens, after the box is
    // made a continuation with no tag yet, and after a tag is typed. The expected run is true,
    // false, true.
    std::vector<bool> okEnabled;
    std::vector<std::string> tags;
    messages.answer(IDYES); // no box starts the chain: go on
    messages.answer(IDYES); // throw the text away
    const std::size_t left = runDialogScript(
        [&] { command(IDM_LINK); },
        {{"Edit Text Link", [&](HWND dialog) {
              HWND ok = GetDlgItem(dialog, IDOK);
              okEnabled.push_back(IsWindowEnabled(ok));
              CheckDlgButton(dialog, 101, BST_CHECKED);
              // CheckDlgButton changes the mark without telling the dialog, so the click is
              // reported by hand. The dialog must see it to disable OK while the tag is empty.
              notifyDialog(dialog, 101, BN_CLICKED);
              okEnabled.push_back(IsWindowEnabled(ok));
              setText(dialog, 100, "portrait");
              // Stands in for the user's typing, so that the dialog looks at the tag again and
              // enables OK.
              notifyDialog(dialog, 100, CBN_EDITCHANGE);
              okEnabled.push_back(IsWindowEnabled(ok));
              // Asks for more lines than are expected. Reading past the end gives CB_ERR and is
              // skipped, so an extra tag in the list would show up in the comparison with
              // "skills".
              for (int i = 0; i < 4; ++i) {
                  char tag[32] = "";
                  if (SendDlgItemMessageA(dialog, 100, CB_GETLBTEXT, i, (LPARAM)tag) != CB_ERR)
                      tags.push_back(tag);
              }
              return IDOK;
          }}});
    ASSERT_EQ(0u, left);
    EXPECT_EQ((std::vector<bool>{true, false, true}), okEnabled);
    EXPECT_THAT(tags, ElementsAre("skills"));
    ASSERT_EQ(2u, messages.texts().size());
    // The tag "portrait" is not among those offered, so no box starts a chain with it and the
    // first warning must name it.
    EXPECT_THAT(messages.texts()[0], HasSubstr("no starting text box with the continuation tag "
                                               "'portrait'"));
    // After both warnings are answered with yes, the box has the continuation flag and the tag,
    // and its text is gone altogether rather than left empty.
    box = shown.pages[1].objects()[0].get();
    EXPECT_TRUE(box->textFlags & kTextContinuationBox);
    EXPECT_EQ("portrait", box->extras().continuationTag.value_or(""));
    EXPECT_FALSE(box->extras().text);
    auto read = saveAndReadBack();
    ASSERT_TRUE(read);
    EXPECT_EQ("portrait", read->pages[1].objects()[0]->extras().continuationTag.value_or(""));
    EXPECT_TRUE(read->pages[1].objects()[0]->textFlags & kTextContinuationBox);
}

TEST_F(DesignerDialogsTest, FontSetsTheSizeOfTheSelectedText) {
    HWND window = openCopy("vell-designer-font");
    ASSERT_TRUE(window);
    PrintTemplate& shown = *designerTemplate(window);
    PrintTemplateObject* title = shown.pages[0].objects()[1].get();
    click(window, centreOf(*title));
    ASSERT_TRUE(enabled(IDM_FONT));
    const std::size_t left =
        runDialogScript([&] { command(IDM_FONT); }, {{"Font", [&](HWND dialog) {
                                                          // The size list.
                                                          const int sizes = 0x472;
                                                          // The start index -1 searches the whole list, and
                                                          // the exact search keeps "20" from matching a longer
                                                          // entry that begins with it.
                                                          const LRESULT at = SendDlgItemMessageA(
                                                              dialog, sizes, CB_FINDSTRINGEXACT,
                                                              WPARAM(-1), LPARAM("20"));
                                                          selectLine(dialog, sizes, int(at), true);
                                                          return IDOK;
                                                      }}});
    ASSERT_EQ(0u, left);
    title = shown.pages[0].objects()[1].get();
    // Sizes are stored in twips, 20 to the point, so 20 points make 400.
    EXPECT_EQ(400, title->extras().textStyle.size);
    EXPECT_STREQ("Liberation Sans", title->extras().textStyle.faceName);
    auto read = saveAndReadBack();
    ASSERT_TRUE(read);
    EXPECT_EQ(400, read->pages[0].objects()[1]->extras().textStyle.size);
}

TEST_F(DesignerDialogsTest, PrintAndPreviewUseTheTemplateAsEditedWithTheOpenSheet) {
    HWND window = openCopy("vell-designer-print-using");
    ASSERT_TRUE(window);
    PrintTemplate& shown = *designerTemplate(window);
    // Run before a sheet is open, printing must stop with a message that names the template's game
    // system.
    command(IDM_PRINT);
    ASSERT_EQ(1u, messages.texts().size());
    EXPECT_EQ("No character sheets using the " + shown.gameSystem +
                  " game system are currently open.",
              messages.texts()[0]);
    // Cleared so that the check at the end of the test sees only messages from the printing
    // itself.
    messages.clear();

    // The sheet is copied under a name of its own because the printed document is looked up by the
    // sheet's name. A unique one keeps the output of another run from being taken for this one's.
    const std::string sheetName = uniqueDocumentName("vell-print-using") + ".chr";
    const std::string sheetPath = std::string(VELL_SAMPLES_DIR) + "/" + sheetName;
    ASSERT_TRUE(CopyFileA((std::string(VELL_SAMPLES_DIR) + "/tamsin.chr").c_str(),
                          sheetPath.c_str(), FALSE));
    copies_.push_back(sheetPath);
    ASSERT_TRUE(open(sheetName.c_str()));
    // The designer's window is made the active MDI child again after the sheet was opened. The
    // message goes to its parent, the MDI client, with the child to activate as wParam.
    SendMessageA(GetParent(window), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
    pumpMessages();
    putTextOnClipboard("Not saved yet");
    // Puts a change into the template that is not in its file. Finding the pasted text in the
    // printout then proves that printing uses the template in memory.
    command(IDM_PASTE);
    ASSERT_TRUE(shown.flags & kTemplateModified);

    // The preview's print button leads on to the Print dialog, so the two steps run in turn under
    // one command.
    const std::size_t left =
        runDialogScript([&] { command(IDM_PRINT_PREVIEW); },
                        {{"Print Preview", [](HWND) { return IDC_PREVIEW_PRINT; }},
                         {"Print", [](HWND) { return IDOK; }}});
    EXPECT_EQ(0u, left);
    std::optional<PrintedDocument> printed = readPrintedDocument(sheetName);
    ASSERT_TRUE(printed) << "no PDF file arrived";
    ASSERT_FALSE(printed->pages.empty());
    EXPECT_THAT(printed->pages[0], HasSubstr("Not saved yet"));
    EXPECT_THAT(printed->pages[0], HasSubstr("Emberfall"));
    // The template must no longer be marked as showing the sheet's values in place of its own page
    // once preview and printing are done.
    EXPECT_EQ(0u, shown.flags & kTemplateShowsMessage) << "the page is shown again";
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

TEST_F(DesignerDialogsTest, APolygonAsksItsShapeFirstAndTheNextStartsFromIt) {
    HWND window = openCopy("vell-designer-polygon");
    ASSERT_TRUE(window);
    // A reference to the page's own list, so its size and last element can be checked again after
    // each drawing without being fetched anew.
    auto& objects = designerTemplate(window)->pages[0].objects();
    const std::size_t count = objects.size();
    // The shape dialog opens during the drawing itself, so the whole gesture, from choosing the
    // tool to the release, is what runDialogScript is given to run.
    auto drawPolygon = [&] {
        command(IDM_TOOL_POLYGON);
        press(window, {300, 420});
        dragTo(window, {330, 440});
        release(window, {360, 480});
    };
    std::vector<std::string> shown;
    // Each refusal keeps the dialog open with the values typed so far. Two sides are refused, then
    // 5 sides pass but "-30 degrees" does not, and the last step corrects only the angle and
    // relies on the 5 still standing.
    std::size_t left =
        runDialogScript(drawPolygon, {{"Polygon",
                                       [&](HWND dialog) {
                                           shown = {textOf(dialog, 100), textOf(dialog, 101)};
                                           setText(dialog, 100, "2");
                                           return IDOK;
                                       }},
                                      {"Polygon",
                                       [&](HWND dialog) {
                                           setText(dialog, 100, "5");
                                           setText(dialog, 101, "-30 degrees");
                                           return IDOK;
                                       }},
                                      {"Polygon", [&](HWND dialog) {
                                           setText(dialog, 101, "-30");
                                           return IDOK;
                                       }}});
    ASSERT_EQ(0u, left);
    EXPECT_THAT(shown, ElementsAre("6", "0"));
    EXPECT_THAT(messages.texts(),
                ElementsAre("The number of sides specified for the polygon is not "
                            "correct.\r\n\r\nThere must be at least three sides.",
                            "The angle of rotation specified for the polygon is not correct."));
    // One object from the drawing, however many times its dialog had to be confirmed.
    ASSERT_EQ(count + 1, objects.size());
    EXPECT_EQ(kObjectPolygon, objects.back()->type);
    EXPECT_EQ(5, objects.back()->sides);
    EXPECT_EQ(-30, objects.back()->rotation);

    // The next one starts from the shape confirmed; cancelled, none is made.
    left = runDialogScript(drawPolygon, {{"Polygon", [&](HWND dialog) {
                                              shown = {textOf(dialog, 100), textOf(dialog, 101)};
                                              return IDCANCEL;
                                          }}});
    ASSERT_EQ(0u, left);
    // The new dialog offers the 5 sides and the -30 degrees just confirmed in place of the 6 and 0
    // it began with.
    EXPECT_THAT(shown, ElementsAre("5", "-30"));
    EXPECT_EQ(count + 1, objects.size());
    auto read = saveAndReadBack();
    ASSERT_TRUE(read);
    EXPECT_EQ(-30, read->pages[0].objects().back()->rotation);
}

TEST_F(DesignerDialogsTest, CellLinesWidthsSizesAndFacesTypedInReachTheSelection) {
    HWND window = openCopy("vell-designer-values");
    ASSERT_TRUE(window);
    PrintTemplate& shown = *designerTemplate(window);
    auto& objects = shown.pages[0].objects();
    // The rectangle drawn here is still selected when the next commands run, so the cell counts
    // and the line width reach it without a click.
    command(IDM_TOOL_RECTANGLE);
    press(window, {300, 420});
    dragTo(window, {330, 440});
    release(window, {360, 480});
    PrintTemplateObject* box = objects.back().get();
    ASSERT_EQ(kObjectRectangle, box->type);

    std::string shownWidth;
    std::size_t left = runDialogScript(
        [&] {
            // The second command starts when the first has returned, which is after its dialog has
            // closed. The steps are therefore listed in the same order as the commands.
            command(IDM_CELL_LINES);
            command(IDM_LINE_OTHER);
        },
        {{"Cell Lines",
          [&](HWND dialog) {
              // 100 is the first count refused, since the limit says less than 100.
              setText(dialog, 101, "100");
              return IDOK;
          }},
         {"Cell Lines",
          [&](HWND dialog) {
              setText(dialog, 101, "1");
              setText(dialog, 102, "3");
              return IDOK;
          }},
         {"Line Thickness",
          [&](HWND dialog) {
              // Read before it is overwritten, to check that the dialog opens with the current
              // width in points.
              shownWidth = textOf(dialog, 101);
              setText(dialog, 101, "40");
              return IDOK;
          }},
         {"Line Thickness", [&](HWND dialog) {
              setText(dialog, 101, "2.5");
              return IDOK;
          }}});
    ASSERT_EQ(0u, left);
    EXPECT_THAT(messages.texts(), ElementsAre("Horizontal cell count must be less than 100",
                                              "The value must be in the range 0.010000 to "
                                              "32.000000"));
    box = objects.back().get();
    // A single cell across is stored as 0, while three cells down are stored as 3.
    EXPECT_EQ(0, cellsAcross(box->attributes)) << "one cell is no lines";
    EXPECT_EQ(3, cellsDown(box->attributes));
    // Widths are held in twips and shown in points, so the stored value is divided by 20 and
    // formatted as the dialog does it.
    EXPECT_EQ(formatNumber(shown.defaultAttributes.penWidthTwips / 20.0), shownWidth);
    // 2.5 points at 20 twips each make 50. The 40 typed first was above the limit of 32 and must
    // have left no trace.
    EXPECT_EQ(50, box->attributes.penWidthTwips);
    HMENU menu = GetMenu(frame);
    // The frame sets its menu marks when a menu is about to open. Sending that message by hand
    // brings them up to date before they are read.
    SendMessageA(frame, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_TRUE(GetMenuState(menu, IDM_LINE_OTHER, MF_BYCOMMAND) & MF_CHECKED);

    PrintTemplateObject* title = objects[1].get();
    click(window, centreOf(*title));
    std::string shownFace;
    left = runDialogScript(
        [&] {
            command(IDM_FONT_SIZE_OTHER);
            command(IDM_FONT_FACE);
        },
        {{"Font Size",
          [&](HWND dialog) {
              setText(dialog, 101, "13.5");
              return IDOK;
          }},
         {"Font Face", [&](HWND dialog) {
              shownFace = textOf(dialog, 100);
              // Searches the whole list for the exact face name. CB_ERR would mean that the font
              // is not offered.
              const LRESULT at = SendDlgItemMessageA(dialog, 100, CB_FINDSTRINGEXACT, WPARAM(-1),
                                                     LPARAM("Liberation Mono"));
              EXPECT_NE(CB_ERR, at) << "the screen's fonts are listed";
              selectLine(dialog, 100, int(at), true);
              // The name is also written into the edit field, so the face confirmed is this one
              // even if the selection left other text there.
              SetDlgItemTextA(dialog, 100, "Liberation Mono");
              return IDOK;
          }}});
    ASSERT_EQ(0u, left);
    title = objects[1].get();
    // 13.5 points at 20 twips each make 270, so half points are kept exactly.
    EXPECT_EQ(270, title->extras().textStyle.size);
    EXPECT_STREQ("Liberation Mono", title->extras().textStyle.faceName);
    EXPECT_FALSE(shownFace.empty());
    // The lowest two bits hold the pitch and the rest hold the font family, so the mask lets the
    // test compare the pitch alone.
    EXPECT_EQ(FIXED_PITCH, title->extras().textStyle.pitchAndFamily & 3)
        << "the face's pitch came along";
    // The marks are asked for again, because the earlier state of the menu dates from before the
    // font size was changed.
    SendMessageA(frame, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_TRUE(GetMenuState(menu, IDM_FONT_SIZE_OTHER, MF_BYCOMMAND) & MF_CHECKED);

    auto read = saveAndReadBack();
    ASSERT_TRUE(read);
    EXPECT_EQ(3, cellsDown(read->pages[0].objects().back()->attributes));
    EXPECT_EQ(50, read->pages[0].objects().back()->attributes.penWidthTwips);
    EXPECT_EQ(270, read->pages[0].objects()[1]->extras().textStyle.size);
    EXPECT_STREQ("Liberation Mono", read->pages[0].objects()[1]->extras().textStyle.faceName);
}

TEST_F(DesignerDialogsTest, LineAndFillColoursComeFromTheColourDialogAndAreSaved) {
    HWND window = openCopy("vell-designer-colour");
    ASSERT_TRUE(window);
    PrintTemplate& shown = *designerTemplate(window);
    EXPECT_TRUE(enabled(IDM_LINE_COLOR)) << "with nothing selected they set the defaults";
    EXPECT_TRUE(enabled(IDM_FILL_COLOR));
    PrintTemplateObject* title = shown.pages[0].objects()[1].get();
    // Kept to show that choosing a line colour leaves the fill alone, and that a cancelled fill
    // dialog does too.
    const uint32_t fill = title->attributes.fillColor;
    click(window, centreOf(*title));
    // Builds the step for one use of the colour dialog. The arguments are captured by value
    // because the step runs after this call has returned.
    auto chooseRgb = [](const char* red, const char* green, const char* blue, bool keep) {
        return DialogStep{"Color", [=](HWND dialog) {
                              const std::pair<int, const char*> parts[] = {
                                  {COLOR_RED, red}, {COLOR_GREEN, green}, {COLOR_BLUE, blue}};
                              for (auto [id, value] : parts) {
                                  setText(dialog, id, value);
                                  // Tells the dialog that the field was edited, so that it takes
                                  // the number over into its current colour.
                                  notifyDialog(dialog, id, EN_UPDATE);
                              }
                              if (keep) // among the custom colours, saved with the template
                                  notifyDialog(dialog, COLOR_ADD, BN_CLICKED);
                              return IDOK;
                          }};
    };
    ASSERT_EQ(0u, runDialogScript([&] { command(IDM_LINE_COLOR); },
                                  {chooseRgb("128", "32", "16", true)}));
    EXPECT_EQ(RGB(128, 32, 16), title->attributes.lineColor);
    EXPECT_EQ(fill, title->attributes.fillColor);
    // The colour added in the dialog must come back into the first custom slot of the template,
    // not just into the object.
    EXPECT_EQ(RGB(128, 32, 16), shown.customColours[0]);

    std::string startRed;
    // The dialog is cancelled after one part of the colour was changed, so that taking over the
    // colour regardless of the answer would show in the fill.
    ASSERT_EQ(0u, runDialogScript([&] { command(IDM_FILL_COLOR); },
                                  {{"Color", [&](HWND dialog) {
                                        startRed = textOf(dialog, COLOR_RED);
                                        setText(dialog, COLOR_RED, "0");
                                        notifyDialog(dialog, COLOR_RED, EN_UPDATE);
                                        return IDCANCEL;
                                    }}}));
    EXPECT_EQ(std::to_string(GetRValue(fill)), startRed) << "it starts at the object's colour";
    EXPECT_EQ(fill, title->attributes.fillColor);

    // Chosen without being added to the custom colours, so the first custom slot must still hold
    // the line colour when the file is read.
    ASSERT_EQ(0u, runDialogScript([&] { command(IDM_FILL_COLOR); },
                                  {chooseRgb("240", "220", "150", false)}));
    EXPECT_EQ(RGB(240, 220, 150), title->attributes.fillColor);
    EXPECT_EQ(RGB(128, 32, 16), title->attributes.lineColor);
    auto read = saveAndReadBack();
    ASSERT_TRUE(read);
    EXPECT_EQ(RGB(128, 32, 16), read->pages[0].objects()[1]->attributes.lineColor);
    EXPECT_EQ(RGB(240, 220, 150), read->pages[0].objects()[1]->attributes.fillColor);
    EXPECT_EQ(RGB(128, 32, 16), read->customColours[0]);
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

TEST_F(DesignerDialogsTest, EditPageRenamesTheCurrentPageAndItsTitleFollows) {
    HWND window = openCopy("vell-designer-edit-page");
    ASSERT_TRUE(window);
    PrintTemplate& shown = *designerTemplate(window);
    command(IDM_NEXT_PAGE);
    ASSERT_TRUE(enabled(IDM_EDIT_PAGE));
    std::string shownName;
    ASSERT_EQ(0u, runDialogScript([&] { command(IDM_EDIT_PAGE); },
                                  {{"Edit Page Info", [&](HWND dialog) {
                                        shownName = textOf(dialog, 100);
                                        setText(dialog, 100, "Elsewhere");
                                        return IDCANCEL;
                                    }}}));
    EXPECT_EQ("Character", shownName);
    EXPECT_EQ("Character", shown.pages[1].name().value_or(""));
    // The flag is still clear, so neither going to the next page nor the cancelled dialog counts
    // as a change.
    EXPECT_EQ(0u, shown.flags & kTemplateModified) << "cancelled";

    ASSERT_EQ(
        0u, runDialogScript([&] { command(IDM_EDIT_PAGE); }, {{"Edit Page Info", [&](HWND dialog) {
                                                                   setText(dialog, 100, "Hero");
                                                                   return IDOK;
                                                               }}}));
    EXPECT_EQ("Hero", shown.pages[1].name().value_or(""));
    EXPECT_EQ(1u, shown.currentPage);
    EXPECT_NE(0u, shown.flags & kTemplateModified);
    char title[300] = "";
    GetWindowTextA(window, title, sizeof title);
    EXPECT_EQ(name_ + ": Hero", title);
    auto read = saveAndReadBack();
    ASSERT_TRUE(read);
    EXPECT_EQ("Hero", read->pages[1].name().value_or(""));
    // Renaming this page must not disturb the background it refers to.
    EXPECT_EQ("Frame", read->pages[1].backgroundPageName().value_or(""));
}

TEST_F(DesignerDialogsTest, OriginalSizeGivesAMetafileItsOwnSizeOrSaysWhyNot) {
    HWND window = openCopy("vell-designer-original-size");
    ASSERT_TRUE(window);
    // In MM_HIMETRIC a unit is a hundredth of a millimetre, so 2540 by 1270 is 25.4 by 12.7
    // millimetres, or 1 inch by half an inch.
    PrintTemplateObject& metafile = addSelectedMetafile(window, MM_HIMETRIC, 2540, 1270);
    // A square of 100 twips, far from the metafile's own proportions, so that both sides have to
    // change.
    metafile.x1 = metafile.y1 = 1000;
    metafile.x2 = metafile.y2 = 1100;
    bool offered = false;
    ASSERT_EQ(0u, runDialogScript([&] { command(IDM_EDIT_OBJECT); },
                                  {{"Edit Object", [&](HWND dialog) {
                                        offered = IsWindowEnabled(GetDlgItem(dialog, 105));
                                        // No OK follows in the script, so this command alone must
                                        // set the size and close the dialog.
                                        return 105;
                                    }}}));
    EXPECT_TRUE(offered);
    EXPECT_EQ(1000, metafile.x1);
    // The top left corner stays at 1000 while the size becomes 1 inch by half an inch, that is
    // 1440 by 720 twips.
    EXPECT_EQ(1000 + 1440, metafile.x2);
    EXPECT_EQ(1000 + 720, metafile.y2);
    EXPECT_NE(0u, designerTemplate(window)->flags & kTemplateModified);

    // A mode it cannot size: the dialog says so and stays for the user.
    metafile.editExtras().mappingMode = 42;
    bool stayed = false;
    ASSERT_EQ(0u, runDialogScript([&] { command(IDM_EDIT_OBJECT); },
                                  {{"Edit Object", [&](HWND dialog) {
                                        // Sent instead of returned, so the command has been
                                        // handled in full by the time the next line asks whether
                                        // the dialog is still there.
                                        SendMessageA(dialog, WM_COMMAND, 105, 0);
                                        stayed = IsWindow(dialog);
                                        return IDCANCEL;
                                    }}}));
    EXPECT_TRUE(stayed);
    // The size from the first use of the command must remain when the second one fails.
    EXPECT_EQ(1000 + 1440, metafile.x2);
    EXPECT_EQ(std::vector<std::string>{"Error determining metafile size"}, messages.texts());
}

TEST_F(DesignerDialogsTest, TheBitmapToolReadsAPictureFileFirst) {
    HWND window = openCopy("vell-designer-bitmap");
    ASSERT_TRUE(window);
    auto& objects = designerTemplate(window)->pages[0].objects();
    const std::size_t count = objects.size();
    auto drawWithFile = [&](const char* file) {
        // The file dialog wants a drive: the Unix root is Z:.
        std::string path = "Z:" + std::string(VELL_SAMPLES_DIR) + "/" + file;
        // The dialog takes Windows paths, so the slashes of the samples directory are turned round
        // after the drive has been put in front.
        std::replace(path.begin(), path.end(), '/', '\\');
        return runDialogScript(
            [&] {
                command(IDM_TOOL_BITMAP);
                press(window, {300, 420});
                dragTo(window, {330, 440});
                release(window, {360, 480});
            },
            {{"Read Picture File", [path](HWND dialog) {
                  // The file name field is a combo box in the newer layout of the common dialog
                  // and a plain edit field in the older one, so the edit field is used when the
                  // combo box is not found.
                  HWND field = GetDlgItem(dialog, cmb13);
                  SetWindowTextA(field ? field : GetDlgItem(dialog, edt1), path.c_str());
                  return IDOK;
              }}});
    };
    ASSERT_EQ(0u, drawWithFile("parchment.bmp"));
    ASSERT_EQ(count + 1, objects.size());
    EXPECT_EQ(kObjectBitmap, objects.back()->type);
    EXPECT_TRUE(objects.back()->extras().picture.hasPicture());
    auto read = saveAndReadBack();
    ASSERT_TRUE(read);
    // The picture in the saved file is compared byte for byte with the one in memory, so saving
    // must not alter it.
    EXPECT_EQ(objects.back()->extras().picture.bytes,
              read->pages[0].objects().back()->extras().picture.bytes);
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

TEST_F(DesignerDialogsTest, ADoubleClickSetsAPictureReferenceAndCancelKeepsIt) {
    HWND window = openCopy("vell-designer-picture");
    ASSERT_TRUE(window);
    PrintTemplate& shown = *designerTemplate(window);
    auto& objects = shown.pages[0].objects();
    command(IDM_TOOL_PICTURE);
    press(window, {300, 420});
    dragTo(window, {330, 440});
    release(window, {420, 520});
    ASSERT_EQ(kObjectPictureReference, objects.back()->type);
    // The drawing runs from (300, 420) to (420, 520), so this is its middle and the double click
    // falls on the new object.
    const DevicePoint inside{360, 470};
    auto doubleClick = [&] {
        SendMessageA(window, WM_LBUTTONDBLCLK, MK_LBUTTON, at(inside));
        pumpMessages();
    };

    std::vector<std::string> fields;
    bool sheetPictureChecked = false;
    ASSERT_EQ(0u, runDialogScript(doubleClick,
                                  {{"Set Picture Reference", [&](HWND dialog) {
                                        fields = {textOf(dialog, 100), textOf(dialog, 105)};
                                        sheetPictureChecked = IsDlgButtonChecked(dialog, 101);
                                        setText(dialog, 100, "Elsewhere");
                                        return IDCANCEL;
                                    }}}));
    EXPECT_THAT(fields, ElementsAre("", ""));
    EXPECT_TRUE(sheetPictureChecked) << "a new reference names a sheet's picture";
    // The cancelled dialog had a name typed into it, so a text here would mean that it was stored
    // all the same.
    EXPECT_FALSE(objects.back()->extras().text);
    // Drawing the object had already marked the template as changed. With the flag cleared,
    // finding it set later shows that the confirmed dialog sets it.
    shown.flags &= ~kTemplateModified;

    ASSERT_EQ(0u, runDialogScript(doubleClick, {{"Set Picture Reference", [&](HWND dialog) {
                                                     setText(dialog, 100, "Portrait:tamsin.png");
                                                     setText(dialog, 105, "Pictures\\ford.jpg");
                                                     // The second kind is marked and then the first
                                                     // again, so the dialog is confirmed with the kind it
                                                     // started with.
                                                     CheckRadioButton(dialog, 101, 104, 102);
                                                     CheckRadioButton(dialog, 101, 104, 101);
                                                     return IDOK;
                                                 }}}));
    EXPECT_NE(0u, shown.flags & kTemplateModified);
    EXPECT_EQ("Portrait:tamsin.png", objects.back()->extras().text.value_or(""));
    EXPECT_EQ("Pictures\\ford.jpg", objects.back()->extras().defaultFileName.value_or(""));

    // Emptied, the texts are none; the kind chosen is kept.
    ASSERT_EQ(
        0u, runDialogScript(doubleClick, {{"Set Picture Reference", [&](HWND dialog) {
                                               fields = {textOf(dialog, 100), textOf(dialog, 105)};
                                               setText(dialog, 105, "");
                                               // The third of the buttons from 101 to 104. Counted
                                               // from 0 this is kind 2, the value expected in the
                                               // saved object.
                                               CheckRadioButton(dialog, 101, 104, 103);
                                               return IDOK;
                                           }}}));
    EXPECT_THAT(fields, ElementsAre("Portrait:tamsin.png", "Pictures\\ford.jpg"));
    // An emptied field removes the file name rather than storing an empty one.
    EXPECT_FALSE(objects.back()->extras().defaultFileName);
    auto read = saveAndReadBack();
    ASSERT_TRUE(read);
    const PrintTemplateObject& saved = *read->pages[0].objects().back();
    EXPECT_EQ(2, saved.extras().referenceKind);
    EXPECT_EQ("Portrait:tamsin.png", saved.extras().text.value_or(""));
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

// The rows of a column of a printed page where there is ink.
std::vector<int> inkedRows(const PrintedImage& page, int x, int top, int bottom) {
    // Collects the rows where ink begins: a dark dot with a light one just above it. A line
    // covering rows 10 to 12 is thus counted once, as 10. The row above the top one is read too,
    // so top must be at least 1.
    std::vector<int> rows;
    for (int y = top; y < bottom; ++y)
        if (page.at(x, y) < 200 && page.at(x, y - 1) >= 200)
            rows.push_back(y);
    return rows;
}

int firstInkedColumn(const PrintedImage& page, int y) {
    // Scans one row from the left and gives -1 when it has no dot dark enough. The threshold of
    // 128 is stricter than that of inkedRows, so faint edges do not count as the start.
    for (int x = 0; x < page.width; ++x)
        if (page.at(x, y) < 128)
            return x;
    return -1;
}

TEST_F(DesignerDialogsTest, RuledLinesAndBarsShowInThePrintout) {
    // A template of a background page with ruled text and a page over it
    // with a thick horizontal line, for the open sample character.
    auto made = readBack("sheet.prt");
    ASSERT_TRUE(made);
    made->pages.clear();
    // Adds an object to the last page made, so each page must be created before its objects. The
    // returned pointer stays good as the list grows, because the page owns the object through a
    // unique_ptr and growth moves only that.
    auto add = [&](int16_t type, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        auto object = std::make_unique<PrintTemplateObject>();
        object->type = type;
        object->x1 = x1;
        object->y1 = y1;
        object->x2 = x2;
        object->y2 = y2;
        object->editExtras().textStyle = made->defaultTextStyle;
        made->pages.back().editObjects().push_back(std::move(object));
        return made->pages.back().objects().back().get();
    };
    made->pages.emplace_back().setName("Lines");
    made->pages.back().type = kPageBackground;
    // The box is 2 inches wide and 1 inch high and is given no text, so the ink looked for inside
    // it later can come from the rules.
    add(kObjectText, 1440, 1440, 4320, 2880)->attributes.flags = kAttributeRuled;
    made->pages.emplace_back().setName("Bar");
    // The printed page refers to the background by name, so this must be the name given to the
    // first page.
    made->pages.back().setBackgroundPageName("Lines");
    PrintTemplateObject* bar = add(kObjectHorizontalLine, 1440, 4320, 4320, 4320);
    // 144 twips are a tenth of an inch, which makes 15 dots at 150 to the inch.
    bar->attributes.penWidthTwips = 144;
    name_ = uniqueDocumentName("vell-designer-rules") + ".prt";
    const std::string path = std::string(VELL_SAMPLES_DIR) + "/" + name_;
    copies_.push_back(path);
    ASSERT_EQ(1, savePrintTemplateFile(*made, path));

    // This test does not go through openCopy, so it has to read the default printer itself before
    // the designer opens.
    ASSERT_EQ(1, readDefaultPrinter());
    const std::string sheetName = uniqueDocumentName("vell-print-rules") + ".chr";
    const std::string sheetPath = std::string(VELL_SAMPLES_DIR) + "/" + sheetName;
    ASSERT_TRUE(CopyFileA((std::string(VELL_SAMPLES_DIR) + "/tamsin.chr").c_str(),
                          sheetPath.c_str(), FALSE));
    copies_.push_back(sheetPath);
    ASSERT_TRUE(open(sheetName.c_str()));
    HWND window = openDesigner(name_);
    ASSERT_TRUE(window);
    // Opening order alone is not relied on for which child is active: the designer is activated
    // explicitly, so that the print command reaches it and not the sheet.
    SendMessageA(GetParent(window), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
    pumpMessages();
    ASSERT_EQ(0u,
              runDialogScript([&] { command(IDM_PRINT); }, {{"Print", [](HWND) { return IDOK; }}}));
    // 150 dots an inch: 9.6 twips a dot.
    std::optional<PrintedDocument> printed = readPrintedDocument(sheetName, 60000, 150);
    ASSERT_TRUE(printed) << "no PDF file arrived";
    const PrintedImage& page = printed->firstPage;
    ASSERT_GT(page.width, 0);

    // The bar, a tenth of an inch (15 dots) high, is found down the column
    // of its middle; the page's printable corner follows from it.
    const int middleX = (2880 * 150 / 1440) + 20;
    // The column searched is 300 + 20 = 320 dots from the left edge. The bar is 300 dots long and
    // starts 150 dots from the printable corner, so the column crosses it even when the printer's
    // margin shifts the page to the right.
    int barTop = -1;
    // A dot counts as the bar only if the one 10 rows below is dark too. The thin rules of the
    // background lie above the bar in the same column, and this keeps them from being taken for
    // it.
    for (int y = 0; y < page.height && barTop < 0; ++y)
        if (page.at(middleX, y) < 128 && page.at(middleX, y + 10) < 128)
            barTop = y;
    ASSERT_GE(barTop, 0) << "no bar";
    // The middle of 15 rows, 7 below the first.
    const int barMiddle = barTop + 7;
    const int barLeft = firstInkedColumn(page, barMiddle);
    // Square ends: the bar's top row starts where its middle row does.
    EXPECT_LE(std::abs(firstInkedColumn(page, barTop + 1) - barLeft), 1);
    // Its left end lies half its width left of the line's start.
    const int cornerX = barLeft - (1440 - 72) * 150 / 1440;
    // The line lies 4320 twips down, which is 450 dots, so the printable corner is that far above
    // the bar's middle. The horizontal offset before it works out at 1368 * 150 / 1440, or 142
    // dots in whole numbers.
    const int cornerY = barMiddle - 4320 * 150 / 1440;

    // The ruled text's box: 1 to 2 inches down from the corner, a line under
    // each text line.
    const std::vector<int> rules =
        inkedRows(page, cornerX + 2880 * 150 / 1440, cornerY + 150, cornerY + 300);
    // The search covers the box's full inch, 150 rows, in the column 300 dots from the corner,
    // which is the middle of the box. A lower bound is used because the exact number depends on
    // the height of the text lines.
    EXPECT_GE(rules.size(), 4u) << testing::PrintToString(rules);
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}
} // namespace

TEST_F(DesignerDialogsTest, TemplateInformationShowsAndStoresTheTemplatesFieldsAndCancelKeepsThem) {
    HWND window = openCopy("vell-designer-info");
    ASSERT_TRUE(window);
    PrintTemplate& shown = *designerTemplate(window);
    ASSERT_TRUE(enabled(IDM_TEMPLATE_INFORMATION));
    // Summed over the pages, because the dialog shows one count for the whole template.
    std::size_t objects = 0;
    for (const PrintTemplatePage& page : shown.pages)
        objects += page.objects().size();

    std::string gameSystem, count;
    std::size_t left = runDialogScript([&] { command(IDM_TEMPLATE_INFORMATION); },
                                       {{"Edit Template Info", [&](HWND dialog) {
                                             gameSystem = textOf(dialog, 101);
                                             count = textOf(dialog, 102);
                                             // Typed and then cancelled, so the sheet type in
                                             // memory must not take it and the template must stay
                                             // unmarked.
                                             setText(dialog, 105, "Changed");
                                             return IDCANCEL;
                                         }}});
    EXPECT_EQ(0u, left);
    EXPECT_EQ(shown.gameSystem, gameSystem);
    EXPECT_EQ(std::to_string(objects), count);
    EXPECT_NE("Changed", shown.sheetType);
    EXPECT_EQ(0u, shown.flags & kTemplateModified);

    left = runDialogScript([&] { command(IDM_TEMPLATE_INFORMATION); },
                           {{"Edit Template Info",
                             [&](HWND dialog) {
                                 // Above 65535, so the dialog refuses it with a message and stays
                                 // open for the second step.
                                 setText(dialog, 103, "70000");
                                 return IDOK;
                             }},
                            {"Edit Template Info", [&](HWND dialog) {
                                 setText(dialog, 103, "7");
                                 setText(dialog, 104, "Landscape sheet");
                                 // Of the two orientation buttons, 109 and 110, the second stands
                                 // for landscape, as the flag in the saved file confirms.
                                 CheckRadioButton(dialog, 109, 110, 110);
                                 CheckDlgButton(dialog, 108, BST_CHECKED);
                                 setText(dialog, 111, "11in");
                                 setText(dialog, 112, "8.5in");
                                 return IDOK;
                             }}});
    EXPECT_EQ(0u, left);
    EXPECT_THAT(messages.texts(), ElementsAre("Level must be less than 65536"));
    EXPECT_NE(0u, shown.flags & kTemplateModified);

    auto read = saveAndReadBack();
    ASSERT_TRUE(read);
    // The values come from the file, so each of them has passed from the dialog through the
    // template and the writer.
    EXPECT_EQ(7, read->level);
    EXPECT_EQ("Landscape sheet", read->description.value_or(""));
    EXPECT_NE(0u, read->flags & kTemplateLandscape);
    EXPECT_NE(0u, read->flags & kTemplateInhibitDetails);
    // 11 inches at 1440 twips make 15840, and 8.5 inches make 12240.
    EXPECT_EQ(15840, read->formWidth);
    EXPECT_EQ(12240, read->formHeight);
}
