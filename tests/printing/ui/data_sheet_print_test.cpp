// A data sheet's listing printed from its window to the test printer, after
// the page setup a data sheet keeps, and the PDF read back.
#include "core/preferences.h"
#include "printing/margin_measure.h"
#include "tests/printing/ui/document_print_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

using testing::HasSubstr;

namespace {

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// pdftotext reads the printed semicolon as the Greek question mark and the
// hyphen as a soft hyphen.
std::string asTyped(std::string text) {
    for (const auto& [read, typed] :
         {std::pair<std::string, std::string>{"\xCD\xBE", ";"}, {"\xC2\xAD", "-"}})
        for (std::size_t at; (at = text.find(read)) != std::string::npos;)
            text.replace(at, read.size(), typed);
    return text;
}

class DataSheetPrintTest : public DocumentPrintTest {
  protected:
    HWND openDataSheet(const std::string& bytes) {
        return openDocument("vell-data", ".cds", bytes);
    }

    // Sets the page up (so that Print does not ask) and prints; the pages'
    // texts.
    std::vector<std::string> setUpAndPrint(HWND window) {
        runCommand(window, IDM_PAGE_SETUP, [](HWND dialog) {
            SetDlgItemTextA(dialog, IDC_MARGIN_LEFT, "1 in");
            return IDOK;
        });
        runCommand(window, IDM_PRINT, [](HWND) { return IDOK; });
        std::optional<PrintedDocument> printed = readPrintedDocument(name_);
        if (!printed)
            return {};
        EXPECT_EQ(static_cast<std::size_t>(printed->pageCount), printed->pages.size());
        std::vector<std::string> pages;
        for (const std::string& page : printed->pages)
            pages.push_back(asTyped(page));
        return pages;
    }
};

std::string readSample(const std::string& name) {
    std::ifstream in(std::string(VELL_SAMPLES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST_F(DataSheetPrintTest, PrintAsksForThePageSetupFirstThenListsTheItems) {
    HWND window = openDataSheet(readSample("emberfall_gear.cds"));
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    EXPECT_TRUE(enabled(window, IDM_PAGE_SETUP));
    EXPECT_TRUE(enabled(window, IDM_PRINT));

    // The sample names no page format: Print sets it up first, with the
    // margins of a new data sheet; Cancel prints nothing.
    bool askedSetup = false;
    runCommand(window, IDM_PRINT, [&](HWND dialog) {
        askedSetup = GetDlgItem(dialog, IDC_PAGE_TEXT_FORMAT) != nullptr &&
                     dialogShowsText(dialog, name_.c_str()) &&
                     IsWindowEnabled(GetDlgItem(dialog, IDC_PAGE_TEXT_FORMAT));
        char left[32] = "";
        GetDlgItemTextA(dialog, IDC_MARGIN_LEFT, left, sizeof left);
        int16_t twips = 0;
        EXPECT_TRUE(parseMargin(left, marginUnit(preferences().measure), twips)) << left;
        EXPECT_EQ(twips, 1080) << left;
        return IDCANCEL;
    });
    EXPECT_TRUE(askedSetup);

    const std::vector<std::string> pages = setUpAndPrint(window);
    ASSERT_EQ(pages.size(), 1u) << "no PDF file arrived, or more pages than the listing needs";
    const std::string& page = pages[0];
    EXPECT_THAT(page, HasSubstr("Datasheet: " + name_));
    EXPECT_THAT(page, HasSubstr("Title: Emberfall Gear"));
    EXPECT_THAT(page, HasSubstr("Game System: Emberfall"));
    EXPECT_THAT(page, HasSubstr("Help File: emberfall.hlp"));
    EXPECT_THAT(page, HasSubstr("Rope; Category: Gear; Class: Tools; Cost: 1"));
    EXPECT_THAT(page, HasSubstr("Options: Edge: Keen"));
    EXPECT_THAT(page, HasSubstr("Weapons"));
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

// How far the page's line that starts (after its indent) with the text is
// indented, in characters as pdftotext lays the page out; -1 without one.
int indentOf(const std::string& page, std::string_view start) {
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos && std::string_view(line).substr(first).starts_with(start))
            return static_cast<int>(first);
    }
    return -1;
}

// Each line prints as deep as the window shows it, in the tree's order, so
// that the items after a sublist inside a category print under the
// category, not under the sublist; an item's cost formula prints with it.
TEST_F(DataSheetPrintTest, TheListingIndentsEachLineAsDeepAsItLies) {
    HWND window =
        openDataSheet("\"Data Sheet file v. 1\"\r\n"
                      "gamesystem Emberfall title \"Camp Ledger\" version 253 level 2\r\n"
                      "cat Gear\r\n"
                      "item Rope cat Gear class Tools cost 1\r\n"
                      "sublist Weapons memlist\r\n"
                      "item Dagger cat \"Gear;Weapons\" class Blade cost 5\r\n"
                      "end\r\n"
                      "item Tent cat Gear class Camp cost 20\r\n"
                      "end\r\n"
                      "cat Skills\r\n"
                      "item Juggling varname juggling cat Skills formula \"x*5\" level 1\r\n"
                      "end\r\n"
                      "end\r\n");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    const std::vector<std::string> pages = setUpAndPrint(window);
    ASSERT_EQ(pages.size(), 1u);
    const std::string& page = pages[0];
    const int category = indentOf(page, "Gear");
    const int sublist = indentOf(page, "Weapons");
    ASSERT_GE(category, 0) << page;
    EXPECT_GT(sublist, category) << page;
    EXPECT_GT(indentOf(page, "Dagger;"), sublist) << page;
    EXPECT_EQ(indentOf(page, "Rope;"), sublist) << page;
    EXPECT_EQ(indentOf(page, "Tent;"), sublist) << page;
    EXPECT_LT(page.find("Weapons"), page.find("Dagger;"));
    EXPECT_THAT(squeezedPrintedText(page), HasSubstr("juggling; Cost Expression: x*5"));
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

TEST_F(DataSheetPrintTest, ALongListingRunsOverPagesWithEachItemOnce) {
    std::string bytes = "\"Data Sheet file v. 1\"\r\n"
                        "gamesystem Emberfall title \"Camp Ledger\" version 253 level 2\r\n"
                        "cat Ledger\r\n";
    constexpr int kItems = 300;
    for (int i = 1; i <= kItems; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "item \"Entry %03d\" cat Ledger cost %d\r\n", i, i);
        bytes += line;
    }
    bytes += "end\r\nend\r\n";
    HWND window = openDataSheet(bytes);
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    const std::vector<std::string> pages = setUpAndPrint(window);
    ASSERT_GE(pages.size(), 3u);
    std::string all;
    for (const std::string& page : pages)
        all += page;
    for (int i = 1; i <= kItems; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Entry %03d; Category: Ledger", i);
        EXPECT_EQ(occurrences(all, name), 1u) << name;
    }
    // Pages follow one another: the first holds the head, the last the end.
    EXPECT_THAT(pages.front(), HasSubstr("Title: Camp Ledger"));
    EXPECT_THAT(pages.back(), HasSubstr("Entry 300"));
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

} // namespace
