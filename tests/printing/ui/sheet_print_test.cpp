// Printing the sample character through its print template to the test
// printer, from the command line and from the sheet's menu, and reading the
// PDF back.
#include "core/preferences.h"
#include "core/source_files.h"
#include "dialogs/ui/sheet_window_state.h"
#include "filters/ui/text_editor_base.h"
#include "printing/print_template_reader.h"
#include "printing/print_template_writer.h"
#include "printing/ui/printer.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheetwindows/ui/details_window.h"
#include "sheetwindows/ui/sheet_family.h"
#include "shell/ui/open_files.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/printing/ui/printed_output.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"

#include <dlgs.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>

using testing::HasSubstr;
using testing::Not;

namespace {

class SheetPrintTest : public SheetFrameTest {
  protected:
    // Each sheet prints through its own template and filter unless a test
    // asks for the choosers.
    void SetUp() override {
        SheetFrameTest::SetUp();
        askForFilters_ = preferences().askForFilters;
        preferences().askForFilters = false;
    }

    // A copy of the sample character beside it (where the files it names
    // are) under a name no earlier print used, so that its PDF file can be
    // told from the others.
    std::string copyOfSampleCharacter() {
        documentName_ = uniqueDocumentName("vell-tamsin") + ".chr";
        const std::string copy = std::string(VELL_SAMPLES_DIR) + "/" + documentName_;
        EXPECT_TRUE(CopyFileA((std::string(VELL_SAMPLES_DIR) + "/tamsin.chr").c_str(), copy.c_str(),
                              FALSE));
        copies_.push_back(copy);
        return copy;
    }

    // A file of the copy's name and the extension beside it, holding the
    // bytes, removed after the test; its name.
    std::string fileBesideCopy(const char* extension, const std::string& bytes) {
        const std::string name = documentName_ + extension;
        const std::string path = std::string(VELL_SAMPLES_DIR) + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        copies_.push_back(path);
        return name;
    }

    // Print, with OK in the print dialog.
    void printConfirmed() {
        probeModalDialog(
            [&] {
                command(IDM_PRINT);
                return INT_PTR(0);
            },
            [](HWND) { return IDOK; });
    }

    // The copy at the path, opened in its window; its sheet, or null.
    CharacterSheet* openInWindow(std::string path) {
        std::string name = documentName_;
        HWND window = nullptr;
        if (openFileByType(frame, path, name, window) != 1)
            return nullptr;
        pumpMessages();
        return getWindowSheet(window);
    }

    CharacterSheet* openCopyOfSampleCharacter() { return openInWindow(copyOfSampleCharacter()); }

    void TearDown() override {
        SheetFrameTest::TearDown();
        preferences().askForFilters = askForFilters_;
        for (const std::string& copy : copies_)
            DeleteFileA(copy.c_str());
    }

    // The sample template's two pages with Tamsin's texts where they
    // belong (her name, her totals, every skill on the first page), then
    // her details on a page numbered on from them.
    void expectTamsinPrinted() {
        std::optional<PrintedDocument> printed = readPrintedDocument(documentName_);
        ASSERT_TRUE(printed) << "no PDF file arrived";
        ASSERT_EQ(3, printed->pageCount);
        ASSERT_EQ(3u, printed->pages.size());
        const std::string first = squeezedPrintedText(printed->pages[0]);
        const std::string second = squeezedPrintedText(printed->pages[1]);
        EXPECT_THAT(first, HasSubstr("Emberfall Character Sheet"));
        EXPECT_THAT(first, HasSubstr("Tamsin Reedwater"));
        EXPECT_THAT(first, HasSubstr("Mara Voss"));
        EXPECT_THAT(first, HasSubstr("Saltmere"));
        EXPECT_THAT(first, HasSubstr("Might 12 20 points"));
        EXPECT_THAT(first, HasSubstr("Total 30 points"));
        EXPECT_THAT(first, HasSubstr("Swordplay, rank 2, cost 8"));
        EXPECT_THAT(first, HasSubstr("Juggling, rank 1, cost 5"));
        EXPECT_THAT(first, HasSubstr("Total cost:"));
        EXPECT_THAT(second, HasSubstr("Lantern 3 coins"));
        EXPECT_THAT(second, HasSubstr("Total 4 coins"));
        for (int page = 1; page <= 2; ++page)
            EXPECT_THAT(squeezedPrintedText(printed->pages[page - 1]),
                        HasSubstr(documentName_ + ", page " + std::to_string(page)));
        EXPECT_THAT(second, Not(HasSubstr("journal")));
        const std::string details = squeezedPrintedText(printed->pages[2]);
        EXPECT_THAT(details, HasSubstr("Tamsin keeps a journal of every river she crosses."));
        EXPECT_THAT(details, HasSubstr(", Page 3"));
        EXPECT_THAT(details, Not(HasSubstr("Mara Voss")));
    }

    MessageRecorder messages;
    std::string documentName_;
    std::vector<std::string> copies_;
    bool askForFilters_ = true;
};

TEST_F(SheetPrintTest, TheCommandLinePrintsTheSheetThroughItsTemplateAndCloses) {
    ASSERT_EQ(1, readDefaultPrinter());
    const std::string path = copyOfSampleCharacter();
    const std::string commandLine = "/p \"" + path + "\"";
    EXPECT_EQ(1,
              probeModalDialog([&] { return openCommandLineFile(frame, commandLine.c_str(), {}); },
                               [](HWND) { return IDOK; }));
    expectTamsinPrinted();
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
    MSG close;
    EXPECT_TRUE(PeekMessageA(&close, frame, WM_CLOSE, WM_CLOSE, PM_NOREMOVE))
        << "the program closes after printing";
}

TEST_F(SheetPrintTest, PrintInTheSheetMenuPrintsThroughTheTemplate) {
    ASSERT_EQ(1, readDefaultPrinter());
    const std::string path = copyOfSampleCharacter();
    ASSERT_TRUE(openInWindow(path));
    EXPECT_TRUE(enabled(IDM_PRINT));
    printConfirmed();
    expectTamsinPrinted();
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

TEST_F(SheetPrintTest, ATemplateThatKeepsTheDetailsOffPrintsOnlyItsOwnPages) {
    ASSERT_EQ(1, readDefaultPrinter());
    const std::string path = copyOfSampleCharacter();
    std::ifstream in(std::string(VELL_SAMPLES_DIR) + "/sheet.prt", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MessageRecorder decoding;
    std::unique_ptr<PrintTemplate> withoutDetails = decodePrintTemplate(bytes, "sheet.prt");
    ASSERT_TRUE(withoutDetails);
    withoutDetails->flags |= kTemplateInhibitDetails;
    const std::string templateName = fileBesideCopy(".prt", encodePrintTemplate(*withoutDetails));
    CharacterSheet* sheet = openInWindow(path);
    ASSERT_TRUE(sheet);
    sheet->printTemplateFile = templateName;
    printConfirmed();
    std::optional<PrintedDocument> printed = readPrintedDocument(documentName_);
    ASSERT_TRUE(printed) << "no PDF file arrived";
    ASSERT_EQ(2, printed->pageCount);
    for (const std::string& page : printed->pages)
        EXPECT_THAT(squeezedPrintedText(page), Not(HasSubstr("Tamsin keeps a journal")));
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

// A template whose one box lists 2,000 entries and flows on to as many
// continuation pages as they need.
std::string longListTemplate() {
    PrintTemplate made;
    made.gameSystem = "Emberfall";
    made.sheetType = "Character";
    made.level = 2;
    for (int16_t type : {kPageNormal, kPageContinuation}) {
        PrintTemplatePage page;
        page.type = type;
        page.setName(type == kPageNormal ? "List" : "More");
        auto box = std::make_unique<PrintTemplateObject>();
        box->type = kObjectTextBox;
        box->x1 = 720;
        box->y1 = 720;
        box->x2 = 11000;
        box->y2 = 15000;
        setFaceName(box->editExtras().textStyle, "Liberation Serif");
        box->editExtras().textStyle.size = 200;
        box->editExtras().continuationTag = "entries";
        if (type == kPageNormal)
            box->editExtras().text =
                "@var i\n@for (i = 1; i <= 2000; i = i + 1)\nEntry %i%\n@endfor\n";
        else
            box->textFlags = kTextContinuationBox;
        page.editObjects().push_back(std::move(box));
        made.pages.push_back(std::move(page));
    }
    return encodePrintTemplate(made);
}

TEST_F(SheetPrintTest, TwoThousandEntriesFlowOverThePagesEachPrintedOnce) {
    ASSERT_EQ(1, readDefaultPrinter());
    const std::string path = copyOfSampleCharacter();
    const std::string templateName = fileBesideCopy(".prt", longListTemplate());
    CharacterSheet* sheet = openInWindow(path);
    ASSERT_TRUE(sheet);
    sheet->printTemplateFile = templateName;
    printConfirmed();
    std::optional<PrintedDocument> printed = readPrintedDocument(documentName_);
    ASSERT_TRUE(printed) << "no PDF file arrived";
    EXPECT_GT(printed->pageCount, 10);
    std::vector<int> entries;
    static const std::regex entry("Entry ([0-9]+)");
    for (const std::string& page : printed->pages)
        for (std::sregex_iterator match(page.begin(), page.end(), entry), end; match != end;
             ++match)
            entries.push_back(std::stoi((*match)[1]));
    ASSERT_EQ(2000u, entries.size());
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(i + 1, entries[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

// The filter the user picks in the filter chooser, which proposes the one
// chosen last.
std::string chosenFilter;
bool confirmFilterChoice(HWND dialog) {
    const std::string caption = windowText(dialog);
    if (caption.rfind("Print ", 0) != 0 || !caption.ends_with(" Through Filter"))
        return false;
    const LRESULT line =
        SendDlgItemMessageA(dialog, IDC_FILTER_NAMES, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(chosenFilter.c_str()));
    SendDlgItemMessageA(dialog, IDC_FILTER_NAMES, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    return true;
}

// What the user does to the dialogs that come up one after the other: the
// preview's label as each page shows while Next is pressed so many times,
// then Previous once, then Print, then OK in the print dialog (noting the
// last page it offers).
struct PreviewSession {
    int nextPresses = 2;
    std::vector<std::string> labels;
    std::vector<bool> nextEnabled;
    std::vector<bool> previousEnabled;
    std::string offeredLastPage;
    bool printConfirmed = false;
    // Where Page Down and then End, sent to the button with the focus,
    // scrolled the first page, and how far it scrolls.
    int scrolledByPageDown = -1;
    int scrolledByEnd = -1;
    int scrollEnd = -1;
};

// Page Down and End, as the focused button gets them, scroll the page.
void pressScrollKeys(HWND dialog, PreviewSession& steps) {
    HWND display = GetDlgItem(dialog, IDC_PREVIEW_DISPLAY);
    SendMessageA(GetFocus(), WM_KEYDOWN, VK_NEXT, 0);
    steps.scrolledByPageDown = GetScrollPos(display, SB_VERT);
    SendMessageA(GetFocus(), WM_KEYDOWN, VK_END, 0);
    steps.scrolledByEnd = GetScrollPos(display, SB_VERT);
    int lowest = 0;
    GetScrollRange(display, SB_VERT, &lowest, &steps.scrollEnd);
    SendMessageA(GetFocus(), WM_KEYDOWN, VK_HOME, 0);
}
PreviewSession* session = nullptr;

void CALLBACK previewTimer(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = findOpenDialog();
    if (!dialog || !session || confirmFilterChoice(dialog))
        return;
    if (windowText(dialog) == "Print") {
        if (!session->printConfirmed) {
            session->printConfirmed = true;
            session->offeredLastPage = windowText(GetDlgItem(dialog, edt2));
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        }
        return;
    }
    if (windowText(dialog) != "Print Preview")
        return;
    session->labels.push_back(windowText(GetDlgItem(dialog, IDC_PREVIEW_PAGE)));
    session->nextEnabled.push_back(IsWindowEnabled(GetDlgItem(dialog, IDC_PREVIEW_NEXT)));
    session->previousEnabled.push_back(IsWindowEnabled(GetDlgItem(dialog, IDC_PREVIEW_PREVIOUS)));
    if (session->labels.size() == 1)
        pressScrollKeys(dialog, *session);
    const auto pressed = static_cast<std::size_t>(session->nextPresses);
    if (session->labels.size() <= pressed)
        SendMessageA(dialog, WM_COMMAND, IDC_PREVIEW_NEXT, 0);
    else if (session->labels.size() == pressed + 1)
        SendMessageA(dialog, WM_COMMAND, IDC_PREVIEW_PREVIOUS, 0);
    else
        PostMessageA(dialog, WM_COMMAND, IDC_PREVIEW_PRINT, 0);
}

TEST_F(SheetPrintTest, PreviewPagesThroughTheSheetAndPrintsFromThere) {
    ASSERT_EQ(1, readDefaultPrinter());
    const std::string path = copyOfSampleCharacter();
    ASSERT_TRUE(openInWindow(path));
    EXPECT_TRUE(enabled(IDM_PRINT_PREVIEW));
    // The template's two pages, then the page of her details; the print
    // dialog offers all three.
    PreviewSession steps;
    steps.nextPresses = 2;
    session = &steps;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, previewTimer);
    command(IDM_PRINT_PREVIEW);
    KillTimer(nullptr, timer);
    session = nullptr;
    EXPECT_EQ(steps.labels, (std::vector<std::string>{"1 of 3", "2 of 3", "3 of 3", "2 of 3"}));
    EXPECT_EQ(steps.nextEnabled, (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(steps.previousEnabled, (std::vector<bool>{false, true, true, true}));
    ASSERT_GT(steps.scrollEnd, 0) << "the page is taller than the window";
    EXPECT_GT(steps.scrolledByPageDown, 0);
    EXPECT_EQ(steps.scrolledByEnd, steps.scrollEnd);
    EXPECT_TRUE(steps.printConfirmed);
    EXPECT_EQ("3", steps.offeredLastPage);
    expectTamsinPrinted();
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

void CALLBACK confirmPrintDialog(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = findOpenDialog();
    if (dialog && !confirmFilterChoice(dialog) && windowText(dialog) == "Print")
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

TEST_F(SheetPrintTest, PrintThroughFilterLaysOutTheFiltersTextInItsFonts) {
    ASSERT_EQ(1, readDefaultPrinter());
    const std::string path = copyOfSampleCharacter();
    CharacterSheet* sheet = openInWindow(path);
    ASSERT_TRUE(sheet);
    sheet->filterFile = chosenFilter = "emberfall_print.flt";
    EXPECT_TRUE(enabled(IDM_PRINT_THROUGH_FILTER));
    // The filter run handles waiting messages; only the print dialog is
    // answered.
    UINT_PTR timer = SetTimer(nullptr, 0, 50, confirmPrintDialog);
    command(IDM_PRINT_THROUGH_FILTER);
    KillTimer(nullptr, timer);
    std::optional<PrintedDocument> printed = readPrintedDocument(documentName_);
    ASSERT_TRUE(printed) << "no PDF file arrived";
    ASSERT_EQ(1, printed->pageCount);
    const std::string page = squeezedPrintedText(printed->pages[0]);
    EXPECT_THAT(page, HasSubstr("Tamsin Reedwater"));
    EXPECT_THAT(page, HasSubstr("Player: Mara Voss"));
    EXPECT_THAT(page, HasSubstr("Homeland: Saltmere"));
    EXPECT_THAT(page, HasSubstr("Swordplay rank 2, cost 8"));
    EXPECT_THAT(page, HasSubstr("Lantern 3 coins"));
    EXPECT_THAT(page, Not(HasSubstr("@font")));
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

// Filter text of 600 numbered lines runs over several pages, in preview as
// in print. Its output extension names no kind of document, so the program
// prints the text itself (after saying so, once for the preview and once
// for the print).
TEST_F(SheetPrintTest, FilterTextFlowsOverPagesInPreviewAndPrintEachLineOnce) {
    ASSERT_EQ(1, readDefaultPrinter());
    const std::string path = copyOfSampleCharacter();
    const std::string filterName = fileBesideCopy(
        ".flt", "@gamesystem Emberfall\r\n@extension zzqv\r\n@margins 1in 1in 1in 1in\r\n"
                "@font 'Liberation Serif' 10pt\r\n@dest\r\n@var i\r\n"
                "@for (i = 1; i <= 600; i = i + 1)\r\nLine %i% of a long text\r\n@endfor\r\n");
    CharacterSheet* sheet = openInWindow(path);
    ASSERT_TRUE(sheet);
    sheet->filterFile = chosenFilter = filterName;
    PreviewSession steps;
    session = &steps;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, previewTimer);
    command(IDM_PRINT_PREVIEW_THROUGH_FILTER);
    KillTimer(nullptr, timer);
    session = nullptr;
    ASSERT_EQ(steps.labels.size(), 4u);
    int shown = 0;
    int pages = 0;
    ASSERT_EQ(2, std::sscanf(steps.labels[0].c_str(), "%d of %d", &shown, &pages));
    EXPECT_GE(pages, 10);
    EXPECT_EQ(steps.labels[3], "2 of " + std::to_string(pages));
    EXPECT_TRUE(steps.printConfirmed);

    std::optional<PrintedDocument> printed = readPrintedDocument(documentName_);
    ASSERT_TRUE(printed) << "no PDF file arrived";
    EXPECT_GE(printed->pageCount, 10);
    std::vector<int> lines;
    static const std::regex line("Line ([0-9]+) of a long text");
    for (const std::string& page : printed->pages)
        for (std::sregex_iterator match(page.begin(), page.end(), line), end; match != end; ++match)
            lines.push_back(std::stoi((*match)[1]));
    ASSERT_EQ(600u, lines.size());
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ(i + 1, lines[static_cast<std::size_t>(i)]);
    const std::string notHandedOver = "The filter's output extension \"zzqv\" does not name a "
                                      "kind of document, so its output is not handed to another "
                                      "program.";
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{notHandedOver, notHandedOver}));
}

// A filter whose output kind is one the shell runs, or that holds a path,
// never has its text handed to the shell: the program previews the text
// itself, after saying why, and writes nothing to the temporary folder.
bool previewShown = false;
void CALLBACK closePreview(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = findOpenDialog();
    if (dialog && !confirmFilterChoice(dialog) && windowText(dialog) == "Print Preview") {
        previewShown = true;
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

TEST_F(SheetPrintTest, AFilterWhoseOutputKindRunsIsPreviewedAsTextNotHandedToTheShell) {
    CharacterSheet* sheet = openCopyOfSampleCharacter();
    ASSERT_TRUE(sheet);
    const std::string temporary = std::string(VELL_SAMPLES_DIR) + "/temp";
    for (const char* extension : {"bat", "\\..\\..\\x.bat", "exe"}) {
        const std::string filterName =
            fileBesideCopy(".flt", std::string("@gamesystem Emberfall\r\n@extension ") + extension +
                                       "\r\n@dest\r\necho ran\r\n");
        sheet->filterFile = chosenFilter = filterName;
        messages.clear();
        previewShown = false;
        UINT_PTR timer = SetTimer(nullptr, 0, 50, closePreview);
        command(IDM_PRINT_PREVIEW_THROUGH_FILTER);
        KillTimer(nullptr, timer);
        EXPECT_TRUE(previewShown) << extension;
        EXPECT_EQ(messages.texts(),
                  std::vector<std::string>{std::string("The filter's output extension \"") +
                                           extension +
                                           "\" does not name a kind of document, so its output "
                                           "is not handed to another program."});
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((temporary + "\\lum*").c_str(), &found);
        EXPECT_EQ(search, INVALID_HANDLE_VALUE) << found.cFileName;
        if (search != INVALID_HANDLE_VALUE)
            FindClose(search);
    }
}

// Print Through Filter with the chooser cancelled leaves no temporary
// folder in the source folder.
TEST_F(SheetPrintTest, ACancelledFilterChoiceLeavesNoTemporaryFolder) {
    ASSERT_TRUE(openCopyOfSampleCharacter());
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    const std::string source = std::string(folder) + documentName_;
    ASSERT_TRUE(CreateDirectoryA(source.c_str(), nullptr));
    shellDirectories().source = source;
    const bool askForFilters = preferences().askForFilters;
    preferences().askForFilters = true;
    filterChooserCancels = 0;
    UINT_PTR timer = SetTimer(nullptr, 0, 20, cancelFilterChooser);
    command(IDM_PRINT_THROUGH_FILTER);
    KillTimer(nullptr, timer);
    preferences().askForFilters = askForFilters;
    EXPECT_EQ(filterChooserCancels, 1);
    EXPECT_EQ(GetFileAttributesA((source + "\\temp").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(RemoveDirectoryA(source.c_str()));
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

// What the user does in the dialogs that come up while a sheet prints with
// the template chosen each time: the chooser (noted, the blank-sheet box set
// as asked, OK), Set Copy/Print Filters (OK) and the print dialog (OK).
struct TemplateChoice {
    bool blankSheet = false;
    std::string caption;
    std::vector<std::string> offered;
    bool blankSheetOffered = false;
    int setFiltersShown = 0;
};
TemplateChoice* templateChoice = nullptr;

void CALLBACK answerTemplateChoice(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = findOpenDialog();
    if (!dialog || !templateChoice)
        return;
    const std::string caption = windowText(dialog);
    if (GetDlgItem(dialog, IDC_FILTER_BLANK_SHEET) && templateChoice->caption.empty()) {
        templateChoice->caption = caption;
        templateChoice->offered = listBoxLines(dialog, IDC_FILTER_NAMES);
        templateChoice->blankSheetOffered = controlVisible(dialog, IDC_FILTER_BLANK_SHEET);
        CheckDlgButton(dialog, IDC_FILTER_BLANK_SHEET,
                       templateChoice->blankSheet ? BST_CHECKED : BST_UNCHECKED);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    } else if (caption == "Set Copy/Print Filters") {
        ++templateChoice->setFiltersShown;
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    } else if (caption == "Print") {
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }
}

// With "Ask for Filters" on, printing asks for the template; a blank sheet
// prints the template's own texts without the sheet's.
TEST_F(SheetPrintTest, AskForFiltersChoosesTheTemplateAndCanPrintABlankSheet) {
    ASSERT_EQ(1, readDefaultPrinter());
    ASSERT_TRUE(openCopyOfSampleCharacter());
    preferences().askForFilters = true;
    TemplateChoice choice;
    choice.blankSheet = true;
    templateChoice = &choice;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, answerTemplateChoice);
    command(IDM_PRINT);
    KillTimer(nullptr, timer);
    templateChoice = nullptr;
    EXPECT_EQ(choice.caption, "Use Print Template for " + documentName_);
    EXPECT_THAT(choice.offered, testing::Contains("sheet.prt"));
    EXPECT_TRUE(choice.blankSheetOffered);
    std::optional<PrintedDocument> printed = readPrintedDocument(documentName_);
    ASSERT_TRUE(printed) << "no PDF file arrived";
    ASSERT_GE(printed->pageCount, 1);
    const std::string first = squeezedPrintedText(printed->pages[0]);
    EXPECT_THAT(first, HasSubstr("Emberfall Character Sheet"));
    EXPECT_THAT(first, Not(HasSubstr("Tamsin Reedwater")));
    EXPECT_THAT(first, Not(HasSubstr("Mara Voss")));
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

// A sheet that names no print template is given one before it prints.
TEST_F(SheetPrintTest, ASheetWithoutATemplateIsGivenOneAndPrints) {
    ASSERT_EQ(1, readDefaultPrinter());
    CharacterSheet* sheet = openCopyOfSampleCharacter();
    ASSERT_TRUE(sheet);
    sheet->printTemplateFile.clear();
    TemplateChoice choice;
    templateChoice = &choice;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, answerTemplateChoice);
    command(IDM_PRINT);
    KillTimer(nullptr, timer);
    templateChoice = nullptr;
    EXPECT_EQ(choice.setFiltersShown, 1);
    EXPECT_EQ(sheet->printTemplateFile, "sheet.prt");
    expectTamsinPrinted();
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

// Text typed in the open Details window and not yet kept is what the
// preview counts and the print prints after the template's pages.
TEST_F(SheetPrintTest, EditsInTheOpenDetailsWindowArePreviewedAndPrinted) {
    ASSERT_EQ(1, readDefaultPrinter());
    CharacterSheet* sheet = openCopyOfSampleCharacter();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(1, showDetailsWindow(*sheet));
    pumpMessages();
    HWND control = GetDlgItem(detailsWindowOf(*sheet), kTextEditorControlId);
    std::string lines;
    for (int line = 1; line <= 150; ++line)
        lines += "River ferry " + std::to_string(line) + "\r\n";
    SendMessageA(control, EM_SETSEL, 0, -1);
    SendMessageA(control, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(lines.c_str()));
    pumpMessages();
    PreviewSession steps;
    steps.nextPresses = 1;
    session = &steps;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, previewTimer);
    SendMessageA(detailsWindowOf(*sheet), WM_COMMAND, IDM_PRINT_PREVIEW, 0);
    pumpMessages();
    KillTimer(nullptr, timer);
    session = nullptr;
    ASSERT_FALSE(steps.labels.empty());
    int shownPages = 0;
    ASSERT_EQ(std::sscanf(steps.labels[0].c_str(), "1 of %d", &shownPages), 1);
    EXPECT_GT(shownPages, 3) << "150 lines take more than one page after the template's two";
    EXPECT_EQ(std::to_string(shownPages), steps.offeredLastPage);
    std::optional<PrintedDocument> printed = readPrintedDocument(documentName_);
    ASSERT_TRUE(printed) << "no PDF file arrived";
    ASSERT_EQ(shownPages, printed->pageCount);
    const std::string third = squeezedPrintedText(printed->pages[2]);
    EXPECT_THAT(third, HasSubstr("River ferry 1"));
    EXPECT_THAT(third, Not(HasSubstr("Tamsin keeps a journal")));
    EXPECT_THAT(squeezedPrintedText(printed->pages.back()), HasSubstr("River ferry 150"));
    // The command kept the window's text in the sheet, for its filters too.
    ASSERT_TRUE(sheet->detailsText);
    EXPECT_THAT(*sheet->detailsText, HasSubstr("River ferry 150"));
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

} // namespace
