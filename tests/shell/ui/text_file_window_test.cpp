/*
 * Drives text file windows inside a real shell frame by sending the window the same commands and
 * messages a user's actions would cause, then checks the control's text and selection, the file on
 * disk, the clipboard and the messages shown. The fixture writes a two-line file and builds the
 * frame before each test, and removes both afterwards. Commands that open a modal dialog go
 * through a pair of callbacks: the first sends the command and blocks, the second works on the
 * dialog while it is up and returns the button that ends it.
 */
#include "core/host.h"
#include "core/settings_store.h"
#include "core/ui/document_messages.h"
#include "core/ui/modal_dialog.h"
#include "filters/ui/line_clipboard.h"
#include "filters/ui/text_editor_base.h"
#include "filters/ui/text_file_window.h"
#include "resources/resource.h"
#include "shell/ui/open_files.h"
#include "shell/ui/shell_state.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/shell/ui/shell_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <commdlg.h>
#include <dlgs.h>
#include <gtest/gtest.h>
#include <richedit.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Binary mode keeps CR LF as it is on disk, so the tests can compare line ends exactly. A file
// that can't be opened reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// GetTempPathA ends the directory with a backslash, so the name is appended without a separator.
std::string temporaryPath(const char* name) {
    char directory[MAX_PATH];
    GetTempPathA(sizeof directory, directory);
    return std::string(directory) + name;
}

class TextFileWindowTest : public ShellFrameTest {
  protected:
    static void SetUpTestSuite() { setUpShell(); }

    void SetUp() override {
        // The stream is a temporary that closes at the end of the next statement, so the whole
        // text is on disk before a test opens the file.
        path = temporaryPath("vell-text-window.inc");
        std::ofstream(path, std::ios::binary) << "$$define first\r\nsecond line\r\n";
        openFrame(0, 0, 800, 600);
    }

    void TearDown() override {
        // The frame goes first so that no window still has the file when it is deleted. Deleting a
        // .bak that was never made just fails, which is fine for tests that don't save.
        closeFrame();
        DeleteFileA(path.c_str());
        DeleteFileA(temporaryPath("vell-text-window.bak").c_str());
    }

    HWND open() {
        // The call gets a copy, so whatever it does to its argument, path still names the file for
        // later comparisons and for TearDown.
        std::string opening = path;
        HWND window = nullptr;
        EXPECT_EQ(openFileByType(frame, opening, "vell-text-window.inc", window), 1);
        // Lets messages posted during opening run before the test looks at the window. A failed
        // open is reported by the EXPECT above but still returns, so callers assert that the
        // handle isn't null.
        pumpMessages();
        return window;
    }

    static HWND control(HWND window) { return GetDlgItem(window, kTextEditorControlId); }

    // Types at the end of the text, as the keyboard would.
    static void typeAtEnd(HWND window, const char* text) {
        SendMessageA(control(window), EM_SETSEL, -1, -1);
        // TRUE makes the insertion undoable, as real typing is. The control turns each CR LF in
        // the text into a single CR.
        SendMessageA(control(window), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
        pumpMessages();
    }

    std::string path;
    // As a member it is constructed before SetUp and destroyed after TearDown, so it is in place
    // for the whole life of the frame.
    MessageRecorder messages;
};

TEST_F(TextFileWindowTest, TextIsEditedSavedAndReadBack) {
    HWND window = open();
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    EXPECT_EQ(windowClassName(window), kTextFileWindowClass);
    EXPECT_EQ(windowText(window), "vell-text-window.inc");
    EXPECT_EQ(windowClassName(control(window)), "RichEdit20A");
    TextEditorBase* editor = textEditorOf(window);
    ASSERT_NE(editor, nullptr);
    // The flag is followed through its whole cycle: clear after loading, set by an edit, clear
    // again after a save.
    EXPECT_FALSE(editor->modified());

    typeAtEnd(window, "third line");
    EXPECT_TRUE(editor->modified());
    // SendMessage returns only when the command has been handled, so the flag and the file can be
    // checked at once without pumping.
    SendMessageA(window, WM_COMMAND, IDM_SAVE, 0);
    EXPECT_FALSE(editor->modified());
    // The control keeps lines apart with CR; the file gets CR LF back.
    EXPECT_EQ(readFile(path), "$$define first\r\nsecond line\r\nthird line");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(TextFileWindowTest, ClosingAChangedTextAsksFirst) {
    HWND window = open();
    ASSERT_NE(window, nullptr);
    typeAtEnd(window, "more");

    // The answer has to be set before WM_CLOSE is sent, because the question comes up inside that
    // SendMessage call.
    messages.answer(kAnswerCancel);
    SendMessageA(window, WM_CLOSE, 0, 0);
    pumpMessages();
    ASSERT_TRUE(IsWindow(window)) << "Cancel keeps it open";
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(messages.texts()[0], "File '" + path + "' has been changed.\n\nSave Changes?");

    // The refused close must leave the window able to ask again. This time No closes it, and the
    // file must still hold the text from SetUp, without "more".
    messages.answer(kAnswerNo);
    SendMessageA(window, WM_CLOSE, 0, 0);
    pumpMessages();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(readFile(path), "$$define first\r\nsecond line\r\n");
}

TEST_F(TextFileWindowTest, SaveAllAsksANameForANewText) {
    HWND window = newTextFileWindow("Untitled 7");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(windowText(window), "Untitled 7");
    bool asked = false;
    bool helpShown = false;
    // Cleared first, so that the 221 checked below can only have been set while this Save As
    // dialog was being opened.
    setCommonDialogHelpContext(0);
    probeModalDialog(
        [&] {
            // Nothing was typed into the window, so the dialog appears because the text has no
            // file name yet, not because it was changed.
            SendMessageA(window, kMsgSaveIfModified, 0, 0);
            return 0;
        },
        [&](HWND dialog) {
            asked = true;
            // The Help button may sit on the dialog handed to the probe or on its parent, so both
            // are searched. It must be visible, not merely exist.
            for (HWND shown : {dialog, GetParent(dialog)})
                helpShown = helpShown || (shown && GetDlgItem(shown, pshHelp) &&
                                          IsWindowVisible(GetDlgItem(shown, pshHelp)));
            return IDCANCEL;
        });
    EXPECT_TRUE(asked) << "an untitled text is saved even when unchanged";
    EXPECT_TRUE(helpShown) << "Save As has a Help button";
    EXPECT_EQ(commonDialogHelpContext(), 221u) << "what the Help button opens";
    // Cancelling Save As must leave the text open rather than drop it.
    EXPECT_TRUE(IsWindow(window));
}

// The selection of the window's control, as character positions.
CHARRANGE selectionOf(HWND control) {
    // Positions count each line break as one character, while windowText gives CR LF. The second
    // line of the file therefore starts at 15 here, but at offset 16 in the window text.
    CHARRANGE range{};
    SendMessageA(control, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return range;
}

// Both ends must match, so passing the same number twice checks for a bare caret at that position.
bool selects(HWND control, LONG from, LONG to) {
    const CHARRANGE range = selectionOf(control);
    return range.cpMin == from && range.cpMax == to;
}

// A dialog standing over the match it finds steps off it.
TEST_F(TextFileWindowTest, SearchDialogMovesOffTheMatchItFound) {
    HWND window = open();
    ASSERT_NE(window, nullptr);
    typeAtEnd(window, "river");
    HWND edit = control(window);
    SendMessageA(edit, EM_SETSEL, 0, 0);
    // The control answers in client coordinates, and they are converted because GetWindowRect,
    // which the result is compared with, uses screen coordinates. It is asked afresh each time,
    // since a search may scroll the text.
    const auto onScreen = [&](LONG at) {
        POINTL point{};
        SendMessageA(edit, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), at);
        POINT screen{point.x, point.y};
        ClientToScreen(edit, &screen);
        return screen;
    };
    FINDTEXTEXA find{};
    // An end of -1 searches to the end of the text. FR_DOWN is needed as well, because without it
    // this control searches backwards.
    find.chrg = {0, -1};
    find.lpstrText = "river";
    const auto river = static_cast<LONG>(
        SendMessageA(edit, EM_FINDTEXTEX, FR_DOWN, reinterpret_cast<LPARAM>(&find)));
    // A failed find returns -1, which would make every later position meaningless. Here the word
    // starts at 27, after the two lines of the file.
    ASSERT_GT(river, 0);
    RECT placed{};
    bool coveredBefore = false;
    probeModalDialog(
        [&] {
            SendMessageA(window, WM_COMMAND, IDM_SEARCH, 0);
            return 0;
        },
        [&](HWND dialog) {
            const POINT match = onScreen(river);
            // Puts the dialog's top left corner 20 pixels above and left of the match, so the
            // dialog covers it. Without this the dialog might open clear of the match and the test
            // would prove nothing.
            SetWindowPos(dialog, nullptr, match.x - 20, match.y - 20, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER);
            GetWindowRect(dialog, &placed);
            coveredBefore = PtInRect(&placed, match) != FALSE;
            SetDlgItemTextA(dialog, 100, "river");
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            // The search has finished when SendMessage returns and the dialog is still up, so its
            // new place must be read here, before IDCANCEL ends it.
            GetWindowRect(dialog, &placed);
            return IDCANCEL;
        });
    EXPECT_TRUE(selects(edit, river, river + 5));
    EXPECT_TRUE(coveredBefore);
    EXPECT_FALSE(PtInRect(&placed, onScreen(river)));
    // The last letter is checked too, since a dialog could clear the start of the match and still
    // cover its end.
    EXPECT_FALSE(PtInRect(&placed, onScreen(river + 4)));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// Search finds downwards and wraps; Search Again repeats it; a failed search
// says so; Go to Line puts the caret at a line's start or the text's end.
TEST_F(TextFileWindowTest, SearchAndGoToLineMoveTheSelection) {
    HWND window = open();
    ASSERT_NE(window, nullptr);
    typeAtEnd(window, "line three");
    HWND edit = control(window);
    // "$$define first", "second line", "line three": lines start at 0, 15, 27.
    SendMessageA(window, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(frame)), 0);
    for (int id : {IDM_SEARCH, IDM_SEARCH_AGAIN, IDM_GO_TO_LINE})
        EXPECT_FALSE(GetMenuState(GetMenu(frame), id, MF_BYCOMMAND) & MF_GRAYED) << id;

    // Runs one search and returns what the text field held when the dialog opened, which shows
    // whether the last search is remembered. IDOK is sent by hand because a search leaves the
    // dialog up; IDCANCEL then closes it.
    const auto search = [&](const char* text, bool matchCase) {
        std::string shown;
        probeModalDialog(
            [&] {
                SendMessageA(window, WM_COMMAND, IDM_SEARCH, 0);
                return 0;
            },
            [&](HWND dialog) {
                char before[64] = "";
                GetDlgItemTextA(dialog, 100, before, sizeof before);
                shown = before;
                SetDlgItemTextA(dialog, 100, text);
                CheckDlgButton(dialog, 102, matchCase ? BST_CHECKED : BST_UNCHECKED);
                SendMessageA(dialog, WM_COMMAND, IDOK, 0);
                return IDCANCEL;
            });
        return shown;
    };
    SendMessageA(edit, EM_SETSEL, 0, 0);
    // From position 0 the first match is in "second line": the line starts at 15 and "line" is 7
    // characters in, giving 22 to 26. The next one opens the third line, at 27 to 31.
    EXPECT_EQ(search("LINE", false), "");
    EXPECT_TRUE(selects(edit, 22, 26));
    SendMessageA(window, WM_COMMAND, IDM_SEARCH_AGAIN, 0);
    EXPECT_TRUE(selects(edit, 27, 31));
    SendMessageA(window, WM_COMMAND, IDM_SEARCH_AGAIN, 0);
    EXPECT_TRUE(selects(edit, 22, 26)) << "wrapped to the start";
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    EXPECT_EQ(search("LINE", true), "LINE") << "the last search text is offered";
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"The text \"LINE\" could not be found."});
    // A failed search must leave the selection alone. The next check relies on this too, as the
    // caret's line is still the second.
    EXPECT_TRUE(selects(edit, 22, 26));

    // Returns the line number the dialog offered on opening, then goes to the given line. Unlike a
    // search, OK also ends this dialog, so it is returned as the closing button.
    const auto goToLine = [&](const char* line) {
        std::string shown;
        probeModalDialog(
            [&] {
                SendMessageA(window, WM_COMMAND, IDM_GO_TO_LINE, 0);
                return 0;
            },
            [&](HWND dialog) {
                char before[16] = "";
                GetDlgItemTextA(dialog, 100, before, sizeof before);
                shown = before;
                SetDlgItemTextA(dialog, 100, line);
                return IDOK;
            });
        return shown;
    };
    EXPECT_EQ(goToLine("3"), "2") << "the caret's line, counted from 1";
    EXPECT_TRUE(selects(edit, 27, 27));
    EXPECT_EQ(goToLine("99"), "3");
    // The third line starts at 27 and "line three" has 10 characters, so the text ends at 37.
    EXPECT_TRUE(selects(edit, 37, 37)) << "past the last line: the end of the text";
    goToLine("0");
    EXPECT_TRUE(selects(edit, 27, 27)) << "line 0: the start of the caret's line";

    // Replace All goes on after each replacement, which holds the text
    // again; Replace changes one match and selects the next.
    const auto replace = [&](const char* text, const char* with, int button) {
        probeModalDialog(
            [&] {
                SendMessageA(window, WM_COMMAND, IDM_REPLACE, 0);
                return 0;
            },
            [&](HWND dialog) {
                SetDlgItemTextA(dialog, 100, text);
                SetDlgItemTextA(dialog, 101, with);
                CheckDlgButton(dialog, 102, BST_CHECKED);
                SendMessageA(dialog, WM_COMMAND, button, 0);
                return IDCANCEL;
            });
    };
    messages.clear();
    // The caret is at 27, after the first match at 22, so a count of two shows that matches before
    // the caret are replaced as well.
    replace("line", "lines", 104);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"2 replacement(s) were made."});
    EXPECT_EQ(windowText(edit), "$$define first\r\nsecond lines\r\nlines three");
    SendMessageA(edit, EM_SETSEL, 0, 0);
    replace("lines", "row", 105);
    EXPECT_EQ(windowText(edit), "$$define first\r\nsecond row\r\nlines three");
    // With "row" in place, the second line is 10 characters from 15, its break is at 25 and the
    // third line starts at 26, so "lines" spans 26 to 31.
    EXPECT_TRUE(selects(edit, 26, 31)) << "the next match selected";
    messages.clear();
    replace("absent", "x", 104);
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"The text \"absent\" was not found.",
                                        "The text \"absent\" could not be found."}));

    // Another text window forgets the search: Search Again asks for one.
    ASSERT_NE(newTextFileWindow("Untitled 8"), nullptr);
    bool asked = false;
    probeModalDialog(
        [&] {
            SendMessageA(window, WM_COMMAND, IDM_SEARCH_AGAIN, 0);
            return 0;
        },
        [&](HWND dialog) {
            // Starts as "?" so that the field has to be read as empty for the check to pass.
            char shown[64] = "?";
            GetDlgItemTextA(dialog, 100, shown, sizeof shown);
            asked = std::string(shown).empty();
            return IDCANCEL;
        });
    EXPECT_TRUE(asked);
}

// Delete Line takes the caret's line with its end, the last line to the
// text's end, or only the selection when there is one; it can be undone.
TEST_F(TextFileWindowTest, DeleteLineTakesTheCaretsLineOrTheSelection) {
    HWND window = open();
    ASSERT_NE(window, nullptr);
    typeAtEnd(window, "third");
    HWND edit = control(window);
    // The range to select before the command, in control positions, and the window text expected
    // afterwards, with CR LF.
    struct Case {
        LONG from, to;
        const char* left;
    };
    // The text has lines at 0, 15 and 27. Position 18 is in the second line and 30 in the last,
    // whose removal leaves the break before it. The range 2 to 8 covers just "define", so the rest
    // of that line stays.
    const Case cases[] = {
        {18, 18, "$$define first\r\nthird"},
        {30, 30, "$$define first\r\nsecond line\r\n"},
        {0, 0, "second line\r\nthird"},
        {2, 8, "$$ first\r\nsecond line\r\nthird"},
    };
    for (const Case& c : cases) {
        SendMessageA(edit, EM_SETSEL, c.from, c.to);
        SendMessageA(window, WM_COMMAND, IDM_DELETE_LINE, 0);
        pumpMessages();
        EXPECT_EQ(windowText(edit), c.left) << c.from << "-" << c.to;
        // One undo must restore the full text, which also gives the next case the same starting
        // point.
        SendMessageA(window, WM_COMMAND, IDM_UNDO, 0);
        EXPECT_EQ(windowText(edit), "$$define first\r\nsecond line\r\nthird") << c.from;
    }
    EXPECT_TRUE(textEditorOf(window)->modified());
}

// Ctrl+Up and Ctrl+Down move the view a line without moving the caret.
TEST_F(TextFileWindowTest, ScrollCommandsMoveTheViewByALine) {
    HWND window = open();
    ASSERT_NE(window, nullptr);
    std::string lines;
    // Far more lines than a frame 600 pixels high can show, so that there is room to scroll.
    for (int i = 0; i < 200; ++i)
        lines += "line " + std::to_string(i) + "\r\n";
    typeAtEnd(window, lines.c_str());
    HWND edit = control(window);
    // Typing left the caret and the view at the end. Both go back to the top, so the first visible
    // line starts from 0 and two steps down and one up give 1.
    SendMessageA(edit, EM_SETSEL, 0, 0);
    SendMessageA(edit, EM_SCROLLCARET, 0, 0);
    const auto top = [&] { return SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0); };
    ASSERT_EQ(top(), 0);
    SendMessageA(window, WM_COMMAND, IDM_SCROLL_DOWN, 0);
    SendMessageA(window, WM_COMMAND, IDM_SCROLL_DOWN, 0);
    EXPECT_EQ(top(), 2);
    SendMessageA(window, WM_COMMAND, IDM_SCROLL_UP, 0);
    EXPECT_EQ(top(), 1);
    EXPECT_TRUE(selects(edit, 0, 0));
}

// Font shows the editor font in the font dialog; a chosen size is kept in
// the settings for every later window and given to the control at once.
TEST_F(TextFileWindowTest, FontIsChosenKeptAndShown) {
    HWND window = open();
    ASSERT_NE(window, nullptr);
    SendMessageA(window, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(frame)), 0);
    for (int id : {IDM_FONT, IDM_DELETE_LINE, IDM_SELECT_ALL})
        EXPECT_EQ(GetMenuState(GetMenu(frame), id, MF_BYCOMMAND) & MF_GRAYED, 0u) << id;
    // Asks the control for its font on each call, so the second reading sees a font that was
    // swapped in the meantime.
    const auto fontHeight = [&] {
        LOGFONTA font{};
        GetObjectA(reinterpret_cast<HFONT>(SendMessageA(control(window), WM_GETFONT, 0, 0)),
                   sizeof font, &font);
        return font.lfHeight;
    };
    const LONG before = fontHeight();
    probeModalDialog(
        [&] {
            SendMessageA(window, WM_COMMAND, IDM_FONT, 0);
            return 0;
        },
        [&](HWND dialog) {
            const int sizes = 0x472;
            const LRESULT at =
                SendDlgItemMessageA(dialog, sizes, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>("20"));
            SendDlgItemMessageA(dialog, sizes, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
            // CB_SETCURSEL sends no notification of its own, so the dialog learns of the new size
            // only through this one.
            notifyDialog(dialog, sizes, CBN_SELCHANGE);
            return IDOK;
        });
    {
        SettingsBatch settings;
        // The size is stored as twenty times the number picked: 20 becomes 400.
        EXPECT_EQ(readSettingInt(settings, "TextEditFont", "PointSize", 0), 400);
        writeSetting(settings, "TextEditFont", "PointSize", nullptr);
    }
    // Doubling holds when the font starts at half the picked size, that is at 10. The ratio avoids
    // fixing a pixel height that depends on the screen.
    EXPECT_EQ(fontHeight(), 2 * before);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// Returns an empty string when the clipboard can't be opened or lacks the format. The block
// belongs to the clipboard, so it is unlocked after copying but never freed.
std::string clipboardText(UINT format) {
    std::string text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HGLOBAL block = GetClipboardData(format)) {
        text = static_cast<const char*>(GlobalLock(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

// Copy with nothing selected takes the caret's line whole, and pasting it
// puts it below the caret's line, the caret at its old column.
TEST_F(TextFileWindowTest, AWholeLineIsCopiedAndPastedAsALine) {
    HWND window = newTextFileWindow("Untitled 3");
    ASSERT_NE(window, nullptr);
    HWND edit = control(window);
    typeAtEnd(window, "first\r\nabc\r\nlast");
    SendMessageA(edit, EM_SETSEL, 7, 7); // in "abc"
    SendMessageA(window, WM_COMMAND, IDM_COPY, 0);
    EXPECT_EQ(clipboardText(CF_TEXT), "abc\r\n");
    // A copied line is offered in two formats: plain text for other programs and one that marks it
    // as a whole line. Paste tells the two kinds of copy apart by the second.
    EXPECT_EQ(clipboardText(lineModeFormat()), "abc\r\n");

    struct Case {
        LONG caret;
        const char* text;
        LONG caretAfter;
    };
    // The cases build on each other. After the first, the lines start at 0, 6, 10 and 14, so caret
    // 16 is column 2 of "last". Its copy starts at 19, after the added break at 18, and column 2
    // there is 21.
    const Case cases[] = {
        // Column 2 of "first": the line goes in after it, the caret in it at column 2.
        {2, "first\r\nabc\r\nabc\r\nlast", 8},
        // On the last line there is no line after: the copy becomes the last.
        {16, "first\r\nabc\r\nabc\r\nlast\r\nabc", 21},
    };
    for (const Case& c : cases) {
        SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(c.caret), c.caret);
        SendMessageA(window, WM_COMMAND, IDM_PASTE, 0);
        EXPECT_EQ(windowText(edit), c.text);
        CHARRANGE selection{};
        SendMessageA(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
        EXPECT_EQ(selection.cpMin, c.caretAfter) << c.text;
    }
    EXPECT_TRUE(textEditorOf(window)->modified());

    // A selection is copied as it stands, and pastes in place.
    SendMessageA(edit, EM_SETSEL, 0, 3);
    SendMessageA(window, WM_COMMAND, IDM_COPY, 0);
    EXPECT_EQ(clipboardText(CF_TEXT), "fir");
    // The earlier line copy put this format on the clipboard. If it stayed, the next paste would
    // treat "fir" as a whole line.
    EXPECT_FALSE(IsClipboardFormatAvailable(lineModeFormat()));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    messages.answer(kAnswerNo);
    SendMessageA(window, WM_CLOSE, 0, 0);
    pumpMessages();
}

// The clipboard then holds the text alone, or nothing when it is null.
void setClipboard(const char* text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Drops every format, including a line copy left by an earlier test, which would change how
    // the paste works.
    EmptyClipboard();
    if (text) {
        // CF_TEXT must end in a null byte, hence the extra one. After SetClipboardData the block
        // belongs to the system, so it isn't freed here.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
        std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
        GlobalUnlock(block);
        SetClipboardData(CF_TEXT, block);
    }
    CloseClipboard();
}

// Plain text replaces the selection, undoably; an empty clipboard says so
// and leaves the text as it was.
TEST_F(TextFileWindowTest, PastePutsPlainTextInPlaceOfTheSelection) {
    HWND window = open();
    ASSERT_NE(window, nullptr);
    HWND edit = control(window);
    const std::string original = windowText(edit);

    setClipboard(nullptr);
    SendMessageA(window, WM_COMMAND, IDM_PASTE, 0);
    pumpMessages();
    EXPECT_EQ(windowText(edit), original);
    EXPECT_FALSE(textEditorOf(window)->modified());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"No text on clipboard to paste."});

    setClipboard("2\r\nand");
    SendMessageA(edit, EM_SETSEL, 9, 14); // "first"
    SendMessageA(window, WM_COMMAND, IDM_PASTE, 0);
    EXPECT_EQ(windowText(edit), "$$define 2\r\nand\r\nsecond line\r\n");
    EXPECT_TRUE(textEditorOf(window)->modified());
    SendMessageA(window, WM_COMMAND, IDM_UNDO, 0);
    EXPECT_EQ(windowText(edit), original);
    // Still only the message from the empty clipboard, so the paste and its undo added none.
    EXPECT_EQ(messages.texts().size(), 1u);

    // Undo brought the text back, but the answer is set in case the close still asks. It must not
    // save or wait.
    messages.answer(kAnswerNo);
    SendMessageA(window, WM_CLOSE, 0, 0);
    pumpMessages();
}

} // namespace
