// Filter Copy of the sample character, read back through the real clipboard.
#include "core/preferences.h"
#include "filters/filter_choice.h"
#include "filters/filter_variables.h"
#include "filters/ui/filter_clipboard_output.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheetwindows/ui/sheet_family.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// The clipboard's data in that format, without its terminating NUL; none
// when the clipboard holds no such data.
std::optional<std::string> clipboardData(UINT format) {
    // A clipboard that cannot be opened is reported in the same way as one without the format.
    if (!OpenClipboard(nullptr))
        return std::nullopt;
    std::optional<std::string> data;
    if (HANDLE handle = GetClipboardData(format)) {
        if (const char* bytes = static_cast<const char*>(GlobalLock(handle))) {
            // Copies up to the first NUL, which suits the text formats read here. The handle still
            // belongs to the clipboard, so it is unlocked but not freed.
            data = std::string(bytes);
            GlobalUnlock(handle);
        }
    }
    CloseClipboard();
    return data;
}

// Opens the sample sheet with the filter chooser switched off, so a copy runs straight through
// unless a test turns the preference on. The preference outlives a single test, so its earlier
// value is kept and put back.
class FilterCopyTest : public SheetFrameTest {
  protected:
    void SetUp() override {
        SheetFrameTest::SetUp();
        // The frame reads the preferences as it opens.
        askForFilters = preferences().askForFilters;
        // Has to follow the base class's SetUp: opening the frame reads the preferences and could
        // replace a value set earlier.
        preferences().askForFilters = false;
        window = open("tamsin.chr");
        ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
        sheet = getWindowSheet(window);
        ASSERT_NE(sheet, nullptr);
        // Drops whatever was reported while opening, so the tests see only the messages of their
        // own filter runs.
        messages.clear();
    }

    void TearDown() override {
        SheetFrameTest::TearDown();
        // Restored last, after the base class has finished its teardown.
        preferences().askForFilters = askForFilters;
    }

    bool askForFilters = true;
    HWND window = nullptr;
    CharacterSheet* sheet = nullptr;
    MessageRecorder messages;
};

TEST_F(FilterCopyTest, TheCopyFilterPutsTextAndRichTextOnTheClipboard) {
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDM_FILTER_COPY, 0), 0);
    pumpMessages();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    const std::optional<std::string> text = clipboardData(CF_TEXT);
    ASSERT_TRUE(text);
    // rfind with position 0 can match only at the start, so this is a prefix test; the same form
    // is used throughout these tests.
    EXPECT_EQ(text->rfind("=== tamsin.chr (Emberfall, level 2) ===\r\nHero and travels\r\n", 0), 0u)
        << *text;
    // The filter's style commands must take effect and not appear as text; in the rich text below
    // the bold heading shows up as the \b control word.
    EXPECT_EQ(text->find("@bold"), std::string::npos);
    const std::optional<std::string> rtf =
        clipboardData(RegisterClipboardFormatA("Rich Text Format"));
    ASSERT_TRUE(rtf);
    EXPECT_NE(rtf->find("\\b Hero and travels"), std::string::npos) << *rtf;
}

// The notes keep bare line feeds and rich text's line breaks read back as
// lone carriage returns; the clipboard's plain text ends every line with both.
TEST_F(FilterCopyTest, ThePlainTextOnTheClipboardEndsEveryLineWithCrLf) {
    const struct {
        const char* filter;
        const char* lines;
    } cases[] = {
        {"plain.flt", "Saltmere delta.\r\nOwes the ferryman"},
        {"emberfall_rtf.flt", "Skills:\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        const std::string name = c.filter;
        // The return value says little about the output: it is 1 here, and also for a filter that
        // can't be opened or a run that was cancelled. The clipboard has to be checked as well.
        EXPECT_EQ(copyCharsheetThroughFilter(window, *sheet, &name), 1);
        const std::optional<std::string> text = clipboardData(CF_TEXT);
        ASSERT_TRUE(text);
        EXPECT_NE(text->find(c.lines), std::string::npos) << *text;
        for (std::size_t i = 0; i < text->size(); ++i) {
            // A carriage return counts as lone when it is the last character or no line feed
            // follows. In "a\r\nb" the one at index 1 is followed by a line feed and the line feed
            // at 2 has its carriage return before it, so both pass.
            const bool loneCr =
                (*text)[i] == '\r' && (i + 1 == text->size() || (*text)[i + 1] != '\n');
            const bool bareLf = (*text)[i] == '\n' && (i == 0 || (*text)[i - 1] != '\r');
            // Stops at the first bad character and prints up to 60 characters around it, starting
            // at most 30 before.
            ASSERT_FALSE(loneCr || bareLf)
                << "at " << i << ": " << text->substr(i > 30 ? i - 30 : 0, 60);
        }
    }
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(FilterCopyTest, AnHtmlFilterPutsHtmlFormatAndItsTextOnTheClipboard) {
    const std::string name = "emberfall_html.flt";
    EXPECT_EQ(copyCharsheetThroughFilter(window, *sheet, &name), 1);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    const std::optional<std::string> html = clipboardData(RegisterClipboardFormatA("HTML Format"));
    ASSERT_TRUE(html);
    // The registered HTML format starts with a text header of offsets, and the copied part begins
    // at the StartFragment marker. CF_TEXT instead carries the page's source without that header.
    EXPECT_EQ(html->rfind("Version:0.9\r\nStartHTML:", 0), 0u) << *html;
    EXPECT_NE(html->find("<!--StartFragment-->\r\n<h1>Tamsin Reedwater</h1>"), std::string::npos)
        << *html;
    const std::optional<std::string> text = clipboardData(CF_TEXT);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->rfind("<!DOCTYPE html>", 0), 0u);
}

TEST_F(FilterCopyTest, WithAskForFiltersOnTheChosenFilterRuns) {
    preferences().askForFilters = true;
    std::string caption;
    std::string offered;
    const INT_PTR copied =
        probeModalDialog([&] { return copyCharsheetThroughFilter(window, *sheet); },
                         [&](HWND dialog) {
                             caption = windowText(dialog);
                             HWND names = GetDlgItem(dialog, IDC_FILTER_NAMES);
                             const LRESULT count = SendMessageA(names, LB_GETCOUNT, 0, 0);
                             for (LRESULT i = 0; i < count; ++i) {
                                 char name[MAX_PATH] = "";
                                 SendMessageA(names, LB_GETTEXT, static_cast<WPARAM>(i),
                                              reinterpret_cast<LPARAM>(name));
                                 // The semicolon closes each name, so a search for "plain.flt;"
                                 // cannot match a longer name that merely begins that way.
                                 offered += std::string(name) + ";";
                             }
                             // An index of -1 makes the search start at the top of the list.
                             SendMessageA(names, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>("emberfall_rtf.flt"));
                             return IDOK;
                         });
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(caption, "Use Copy Filter for tamsin.chr");
    EXPECT_NE(offered.find("plain.flt;"), std::string::npos) << offered;
    EXPECT_NE(offered.find("emberfall_html.flt;"), std::string::npos) << offered;
    const std::optional<std::string> rtf =
        clipboardData(RegisterClipboardFormatA("Rich Text Format"));
    ASSERT_TRUE(rtf);
    EXPECT_EQ(rtf->rfind("{\\rtf1\\ansi\\deff0", 0), 0u) << *rtf;
    const std::optional<std::string> text = clipboardData(CF_TEXT);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("Tamsin Reedwater: tamsin.chr"), std::string::npos) << *text;

    // The chooser says what it chooses for, and proposes the filter that
    // writes the chosen kind, or the sheet's own, not the last one chosen.
    const struct {
        FilterRequest request;
        const char* caption;
        const char* proposed;
    } uses[] = {
        {{FilterUse::copy, {}}, "Use Copy Filter for tamsin.chr", "plain.flt"},
        {{FilterUse::save, "htm"}, "Save tamsin.chr Through Filter", "emberfall_html.flt"},
        {{FilterUse::save, "rtf"}, "Save tamsin.chr Through Filter", "emberfall_rtf.flt"},
        {{FilterUse::print, {}}, "Print tamsin.chr Through Filter", "plain.flt"},
    };
    // The run above chose emberfall_rtf.flt, so a chooser that remembered the last choice would
    // propose it for copying and printing too, where plain.flt is expected.
    for (const auto& use : uses) {
        std::string shownCaption;
        std::string selected;
        FilterFile filter;
        probeModalDialog(
            [&] {
                runCharsheetFilter(*sheet, filter, false, nullptr, use.request);
                return INT_PTR{0};
            },
            [&](HWND dialog) {
                shownCaption = windowText(dialog);
                HWND names = GetDlgItem(dialog, IDC_FILTER_NAMES);
                char name[MAX_PATH] = "";
                // Without a selection the index is LB_ERR, no text is fetched and the name stays
                // empty, which fails the comparison below.
                SendMessageA(names, LB_GETTEXT, SendMessageA(names, LB_GETCURSEL, 0, 0),
                             reinterpret_cast<LPARAM>(name));
                selected = name;
                return IDCANCEL;
            });
        // The filter's style is released here by the caller, in each round, even though the dialog
        // was cancelled.
        freeTextStyle(filter.style);
        EXPECT_EQ(shownCaption, use.caption);
        EXPECT_EQ(selected, use.proposed) << use.caption;
    }
}

TEST_F(FilterCopyTest, AFailedRunLeavesTheClipboardAlone) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Starting from an empty clipboard means that text found after the run could only have come
    // from the failed filter.
    EmptyClipboard();
    CloseClipboard();
    const std::string name = "no such filter.flt";
    // Still returns 1 for a filter that can't be opened; the failure shows in the single recorded
    // message.
    EXPECT_EQ(copyCharsheetThroughFilter(window, *sheet, &name), 1);
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(messages.texts()[0].rfind("Can't open filter ", 0), 0u);
    EXPECT_FALSE(clipboardData(CF_TEXT));
}

// "@gettext" asks in the Get Text dialog, captioned with the prompt and
// showing the variable's value; OK runs on with the text typed, Cancel ends
// the run without output and without a message.
TEST_F(FilterCopyTest, AFilterAsksForATextInTheGetTextDialog) {
    // The process id keeps test processes that run at the same time from writing and deleting each
    // other's filter. The file goes into the samples directory because the run is given only its
    // bare name.
    const std::string name = "vell-gettext-" + std::to_string(GetCurrentProcessId()) + ".flt";
    const std::string path = std::string(VELL_SAMPLES_DIR) + "/" + name;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // filter is run. Binary mode keeps the line ends exactly as written.
    std::ofstream(path, std::ios::binary)
        << "@gamesystem Emberfall\r\n@gettext who, Whose sheet is it?\r\nSheet of %who%\r\n";
    struct Shown {
        std::string caption;
        std::string text;
        bool focused = false;
    };
    const auto ask = [&](const char* typed, int button, Shown& shown) {
        return probeModalDialog(
            [&] { return copyCharsheetThroughFilter(window, *sheet, &name); },
            [&](HWND dialog) {
                HWND edit = GetDlgItem(dialog, IDC_GET_TEXT);
                // Caption, text and focus are read before the new text is set, so they show what
                // the dialog offered by itself.
                shown = {windowText(dialog), windowText(edit), GetFocus() == edit};
                SetWindowTextA(edit, typed);
                return button;
            });
    };
    Shown first;
    EXPECT_EQ(ask("Mara", IDOK, first), 1);
    EXPECT_EQ(first.caption, "Whose sheet is it?");
    EXPECT_EQ(first.text, "");
    EXPECT_TRUE(first.focused);
    EXPECT_EQ(clipboardData(CF_TEXT), "Sheet of Mara\r\n");

    Shown second;
    EXPECT_EQ(ask("Someone else", IDCANCEL, second), 1);
    // The answer of the first run was kept in the variable, so the second dialog starts with it.
    // The text typed before Cancel must not reach the clipboard, which still holds the first
    // result.
    EXPECT_EQ(second.text, "Mara");
    EXPECT_EQ(clipboardData(CF_TEXT), "Sheet of Mara\r\n");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    // Removes the filter again, as the test of the copy filter's combo box expects an exact list
    // of names.
    DeleteFileA(path.c_str());
}

// The entries of a combo box, each followed by ";", and its text.
std::string comboContents(HWND dialog, int id) {
    HWND combo = GetDlgItem(dialog, id);
    std::string contents;
    const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char name[MAX_PATH] = "";
        SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
        contents += std::string(name) + ";";
    }
    // Gives for example "a.flt;b.flt; shows a.flt", so one comparison covers the entries, their
    // order and the current text.
    return contents + " shows " + windowText(combo);
}

TEST_F(FilterCopyTest, SetCopyPrintFiltersChangesTheSheetsFiltersOnlyOnOk) {
    std::string caption;
    std::string copyFilters;
    // The command does not return until the dialog has closed, and its result is not needed, so
    // the probe gets a plain 0.
    const auto openDialog = [&] {
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDM_SET_COPY_PRINT_FILTERS, 0), 0);
        return INT_PTR{0};
    };
    probeModalDialog(openDialog, [&](HWND dialog) {
        caption = windowText(dialog);
        copyFilters = comboContents(dialog, IDC_COPY_FILTER_NAME);
        // Changes the box and then cancels, so that an edit written to the sheet before OK would
        // show up in filterFile or the modified flag.
        SetDlgItemTextA(dialog, IDC_COPY_FILTER_NAME, "emberfall_rtf.flt");
        return IDCANCEL;
    });
    EXPECT_EQ(caption, "Set Copy/Print Filters");
    EXPECT_EQ(
        copyFilters,
        "emberfall_html.flt;emberfall_print.flt;emberfall_rtf.flt;plain.flt; shows plain.flt");
    EXPECT_EQ(sheet->filterFile, "plain.flt");
    EXPECT_EQ(sheet->flags & kSheetModified, 0u);

    probeModalDialog(openDialog, [&](HWND dialog) {
        // The copy filter is picked from the list and the print template is set as text; OK has to
        // store both and mark the sheet as modified.
        SendDlgItemMessageA(dialog, IDC_COPY_FILTER_NAME, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>("emberfall_html.flt"));
        SetDlgItemTextA(dialog, IDC_PRINT_TEMPLATE_NAME, "other.prt");
        return IDOK;
    });
    EXPECT_EQ(sheet->filterFile, "emberfall_html.flt");
    EXPECT_EQ(sheet->printTemplateFile, "other.prt");
    EXPECT_NE(sheet->flags & kSheetModified, 0u);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(FilterCopyTest, ASheetWithoutCopyFilterAsksForOneBeforeCopying) {
    // With no filter name in the sheet, the copy first shows the dialog with the copy filter box.
    // Its OK stores the name in the sheet and the same call goes on to copy with it.
    sheet->filterFile.clear();
    std::string shown;
    const INT_PTR copied =
        probeModalDialog([&] { return copyCharsheetThroughFilter(window, *sheet); },
                         [&](HWND dialog) {
                             shown = windowText(GetDlgItem(dialog, IDC_COPY_FILTER_NAME));
                             SetDlgItemTextA(dialog, IDC_COPY_FILTER_NAME, "emberfall_html.flt");
                             return IDOK;
                         });
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(shown, "emberfall_html.flt"); // the first entry
    EXPECT_EQ(sheet->filterFile, "emberfall_html.flt");
    EXPECT_TRUE(clipboardData(RegisterClipboardFormatA("HTML Format")));
}

TEST_F(FilterCopyTest, ShortDatesFollowTheWindowsSettingOnceItsChangeIsAnnounced) {
    char saved[32] = "";
    // This is the user's real Windows setting, so it is saved before the test overwrites it.
    GetProfileStringA("intl", "sShortDate", "", saved, sizeof saved);
    const auto announce = [&](const char* pattern) {
        WriteProfileStringA("intl", "sShortDate", pattern);
        Sleep(20); // the change is stamped with the tick count
        // Sent to the frame directly, because writing the setting does not by itself change the
        // dates, as the unannounced write below shows.
        SendMessageA(frame, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("intl"));
    };
    announce("dd.MM.yyyy");
    // The arguments are month, day and two-digit year: 3, 7, 98 gives day 07, month 03 and, for
    // yyyy, 1998. With yy-m-d the same date is 98-3-7, without leading zeros.
    EXPECT_EQ(formatShortDate(3, 7, 98), "07.03.1998");
    WriteProfileStringA("intl", "sShortDate", "yy-m-d");
    EXPECT_EQ(formatShortDate(3, 7, 98), "07.03.1998"); // not announced yet
    announce("yy-m-d");
    EXPECT_EQ(formatShortDate(3, 7, 98), "98-3-7");
    // Puts the user's pattern back and announces it. If there was none, the null pointer deletes
    // the entry instead of leaving an empty one.
    announce(saved[0] ? saved : nullptr);
}

} // namespace
