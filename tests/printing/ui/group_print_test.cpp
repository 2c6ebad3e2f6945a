// Printing many sheets into one printed document: a group window's sheets
// through their print template or joined through a filter, and a sheet with
// the sheets it names as associated files; the PDF is read back.
#include "core/preferences.h"
#include "printing/print_template_writer.h"
#include "printing/ui/printer.h"
#include "resources/group_work_ids.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheetwindows/ui/sheet_family.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/printing/ui/printed_output.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

using testing::HasSubstr;
using testing::Not;

namespace {

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// What the user does in the dialogs that come up: Run in the group's
// dialog (after noting its caption and files), Print in the preview, OK in
// the print dialog.
struct GroupSession {
    std::string groupCaption;
    std::vector<std::string> groupFiles;
    std::string chosenEntry;
    int previewPages = 0;
    bool printConfirmed = false;
};
GroupSession* session = nullptr;

void CALLBACK answerDialogs(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = findOpenDialog();
    if (!dialog || !session)
        return;
    const std::string caption = windowText(dialog);
    if (caption.rfind("Group Print", 0) == 0 && session->groupCaption.empty()) {
        session->groupCaption = caption;
        session->groupFiles = listBoxLines(dialog, IDC_GROUP_FILES);
        const LRESULT chosen = SendDlgItemMessageA(dialog, IDC_GROUP_FILTERS, LB_GETCURSEL, 0, 0);
        char text[MAX_PATH] = "";
        if (chosen != LB_ERR)
            SendDlgItemMessageA(dialog, IDC_GROUP_FILTERS, LB_GETTEXT, static_cast<WPARAM>(chosen),
                                reinterpret_cast<LPARAM>(text));
        session->chosenEntry = text;
        PostMessageA(dialog, WM_COMMAND, IDC_GROUP_RUN, 0);
    } else if (caption == "Print Preview" && session->previewPages == 0) {
        std::sscanf(windowText(GetDlgItem(dialog, IDC_PREVIEW_PAGE)).c_str(), "%*d of %d",
                    &session->previewPages);
        PostMessageA(dialog, WM_COMMAND, IDC_PREVIEW_PRINT, 0);
    } else if (caption == "Print" && !session->printConfirmed) {
        session->printConfirmed = true;
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }
}

class GroupPrintTest : public SheetFrameTest {
  protected:
    void SetUp() override {
        // Details print through a rich edit, whose library the program loads
        // at its start: held for the test program's whole run, so that no
        // earlier test decides whether the details print.
        ASSERT_TRUE(LoadLibraryA("riched20.dll"));
        SheetFrameTest::SetUp();
        // A sheet printed on its own prints through its own template.
        askForFilters_ = preferences().askForFilters;
        preferences().askForFilters = false;
    }

    void TearDown() override {
        SheetFrameTest::TearDown();
        preferences().askForFilters = askForFilters_;
        for (const std::string& copy : copies_)
            DeleteFileA(copy.c_str());
    }

    std::string samplePath(const std::string& name) const {
        return std::string(VELL_SAMPLES_DIR) + "/" + name;
    }

    // A file of the samples folder written for this test only.
    void writeSample(const std::string& name, const std::string& text) {
        std::ofstream(samplePath(name), std::ios::binary) << text;
        copies_.push_back(samplePath(name));
    }

    std::string sampleText(const std::string& name) const {
        std::ifstream in(samplePath(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Copies of both sample characters under names no earlier print used
    // (Oren's copy naming Tamsin's, as the samples name each other), and a
    // group of them naming the template and filter given.
    std::string writeGroup(const std::string& printTemplate, const std::string& filter) {
        stem_ = uniqueDocumentName("vell-party");
        writeSample(stem_ + "-tamsin.chr", sampleText("tamsin.chr"));
        std::string oren = sampleText("oren.chr");
        const std::string named = "assocfiles tamsin.chr ";
        const std::size_t at = oren.find(named);
        EXPECT_NE(at, std::string::npos) << "Oren names Tamsin";
        if (at != std::string::npos)
            oren.replace(at, named.size(), "assocfiles " + stem_ + "-tamsin.chr ");
        writeSample(stem_ + "-oren.chr", oren);
        const std::string group = stem_ + ".group";
        writeSample(group, "?filelist 1\r\n?gamesystem Emberfall\r\n?filter " + filter +
                               "\r\n?printtemplate " + printTemplate + "\r\n" + stem_ +
                               "-tamsin.chr\r\n" + stem_ + "-oren.chr\r\n");
        return group;
    }

    // Runs the group window's command, answering the dialogs.
    GroupSession runGroupCommand(const std::string& group, int id) {
        HWND window = open(group.c_str());
        EXPECT_NE(window, nullptr) << testing::PrintToString(messages.texts());
        EXPECT_TRUE(enabled(id));
        GroupSession steps;
        session = &steps;
        UINT_PTR timer = SetTimer(nullptr, 0, 50, answerDialogs);
        command(id);
        KillTimer(nullptr, timer);
        session = nullptr;
        return steps;
    }

    MessageRecorder messages;
    std::string stem_;
    std::vector<std::string> copies_;
    bool askForFilters_ = true;
};

TEST_F(GroupPrintTest, TheGroupPrintsEachSheetThroughTheTemplateIntoOneDocument) {
    ASSERT_EQ(1, readDefaultPrinter());
    const std::string group = writeGroup("sheet.prt", "plain.flt");
    const GroupSession steps = runGroupCommand(group, IDM_PRINT);
    EXPECT_EQ(steps.groupCaption, "Group Print");
    // In the group window's order, by name, each after the sheets it names:
    // Oren comes first and brings Tamsin before him.
    EXPECT_EQ(steps.groupFiles,
              (std::vector<std::string>{stem_ + "-tamsin.chr", stem_ + "-oren.chr"}));
    EXPECT_EQ(steps.chosenEntry, "sheet.prt");
    EXPECT_TRUE(steps.printConfirmed);

    // The document is named after the group; each sheet has its own two
    // pages, numbered from one, and a page of its details after them.
    std::optional<PrintedDocument> printed = readPrintedDocument(group);
    ASSERT_TRUE(printed) << "no PDF file arrived";
    EXPECT_EQ(printed->title, group);
    ASSERT_EQ(printed->pageCount, 6);
    ASSERT_EQ(printed->pages.size(), 6u);
    EXPECT_THAT(squeezedPrintedText(printed->pages[0]), HasSubstr("Mara Voss"));
    EXPECT_THAT(squeezedPrintedText(printed->pages[0]), Not(HasSubstr("Ilka Brandt")));
    EXPECT_THAT(squeezedPrintedText(printed->pages[1]), Not(HasSubstr("Tinderbox")));
    EXPECT_THAT(squeezedPrintedText(printed->pages[2]), HasSubstr("Tamsin keeps a journal"));
    EXPECT_THAT(squeezedPrintedText(printed->pages[3]), HasSubstr("Ilka Brandt"));
    EXPECT_THAT(squeezedPrintedText(printed->pages[4]), HasSubstr("Tinderbox"));
    EXPECT_THAT(squeezedPrintedText(printed->pages[5]), HasSubstr(", Page 3"));
    // The footer's blank may be lost in reading the layout back.
    const auto footer = [](std::string text) {
        std::erase(text, ' ');
        return text;
    };
    for (int page = 1; page <= 2; ++page) {
        EXPECT_THAT(footer(squeezedPrintedText(printed->pages[static_cast<std::size_t>(page - 1)])),
                    HasSubstr(stem_ + "-tamsin.chr,page" + std::to_string(page)));
        EXPECT_THAT(footer(squeezedPrintedText(printed->pages[static_cast<std::size_t>(page + 2)])),
                    HasSubstr(stem_ + "-oren.chr,page" + std::to_string(page)));
    }
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

TEST_F(GroupPrintTest, ASheetOfAnotherGameSystemThanTheTemplateAsksWhetherToGoOn) {
    ASSERT_EQ(1, readDefaultPrinter());
    PrintTemplate other;
    other.gameSystem = "Otherworld";
    other.level = 2;
    other.pages.emplace_back();
    const std::string group = writeGroup("vell-otherworld.prt", "plain.flt");
    writeSample("vell-otherworld.prt", encodePrintTemplate(other));
    // Yes to the first sheet goes on to the second; No there ends the group.
    messages.answer(kAnswerYes);
    messages.answer(kAnswerNo);
    const GroupSession steps = runGroupCommand(group, IDM_PRINT);
    EXPECT_EQ(steps.chosenEntry, "vell-otherworld.prt");
    EXPECT_FALSE(steps.printConfirmed) << "nothing was printed";
    ASSERT_EQ(messages.messages().size(), 2u) << testing::PrintToString(messages.texts());
    for (const auto& message : messages.messages())
        EXPECT_EQ(message.caption, "Incompatible File");
    EXPECT_THAT(messages.texts()[0], HasSubstr(stem_ + "-tamsin.chr is incompatible with the "
                                                       "selected print template."));
    EXPECT_THAT(messages.texts()[1], HasSubstr(stem_ + "-oren.chr"));
}

TEST_F(GroupPrintTest, PrintPreviewShowsTheJoinedFilterOutputAndPrintsItFromThere) {
    ASSERT_EQ(1, readDefaultPrinter());
    const std::string group = writeGroup("sheet.prt", "");
    const std::string filter = stem_ + ".flt";
    CopyFileA(samplePath("emberfall_print.flt").c_str(), samplePath(filter).c_str(), FALSE);
    copies_.push_back(samplePath(filter));
    // The group names the filter copy, so that the printed document is this test's.
    std::string text;
    {
        std::ifstream in(samplePath(group), std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    text.replace(text.find("?filter \r\n"), 10, "?filter " + filter + "\r\n");
    writeSample(group, text);

    const GroupSession steps = runGroupCommand(group, IDM_PRINT_PREVIEW);
    EXPECT_EQ(steps.groupCaption, "Group Print Preview");
    EXPECT_EQ(steps.chosenEntry, filter);
    EXPECT_GE(steps.previewPages, 1);
    EXPECT_TRUE(steps.printConfirmed);

    // The title is "<filter> filter output"; the printer may change its blanks.
    std::optional<PrintedDocument> printed = readPrintedDocument(filter);
    ASSERT_TRUE(printed) << "no PDF file arrived";
    EXPECT_EQ(printed->pageCount, steps.previewPages);
    std::string all;
    for (const std::string& page : printed->pages)
        all += squeezedPrintedText(page);
    EXPECT_EQ(occurrences(all, "Lantern 3 coins"), 2u) << all;
    EXPECT_EQ(occurrences(all, "Tinderbox"), 1u) << all;
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

TEST_F(GroupPrintTest, ASheetPrintsWithTheSheetsItNamesAsAssociatedFilesEachOnce) {
    ASSERT_EQ(1, readDefaultPrinter());
    writeGroup("sheet.prt", "plain.flt");
    const std::string first = stem_ + "-tamsin.chr";
    HWND window = open(first.c_str());
    ASSERT_NE(window, nullptr);
    CharacterSheet* sheet = getWindowSheet(window);
    ASSERT_TRUE(sheet);
    // Oren twice, the sheet itself, and a text file that is not printed.
    sheet->associatedFiles = std::vector<std::string>{stem_ + "-oren.chr", "tamsin journal.txt",
                                                      first, stem_ + "-OREN.chr"};
    GroupSession steps;
    session = &steps;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, answerDialogs);
    command(IDM_PRINT);
    KillTimer(nullptr, timer);
    session = nullptr;
    EXPECT_TRUE(steps.printConfirmed);
    std::optional<PrintedDocument> printed = readPrintedDocument(first);
    ASSERT_TRUE(printed) << "no PDF file arrived";
    // Two template pages and one of details each.
    ASSERT_EQ(printed->pageCount, 6);
    EXPECT_THAT(squeezedPrintedText(printed->pages[0]), HasSubstr("Mara Voss"));
    EXPECT_THAT(squeezedPrintedText(printed->pages[3]), HasSubstr("Ilka Brandt"));
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

} // namespace
