// Opening a large character sheet in the frame, with its list window, against
// reading the same file alone in the same process.
#include "datasheets/data_sheet_loads.h"
#include "keywords/keyword_file_target.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheetfile/sheet_reader.h"
#include "sheetwindows/ui/sheet_family.h"
#include "sheetwindows/ui/sheet_windows.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/growth.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Generates input files of a chosen size in the temporary directory and checks that loading time
// grows roughly in step with that size. The sheet test measures openSeconds over sheets built by
// sampleWithSkills, then prints one open beside readAloneSeconds, which parses the same text with
// no window. The data sheet test compares loading ten generated files with loading one. In both, a
// setup lambda prepares the files or the loaded state and returns the work that is to be run.
std::string samplePath(const char* name) {
    return std::string(VELL_SAMPLES_DIR) + "/" + name;
}

// The sample character with its skill list open and holding `items` more
// skills.
std::string sampleWithSkills(int items) {
    std::ifstream in(samplePath("tamsin.chr"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string listLine = "list Skills catname Skills";
    // The sample has to contain this exact line, since both insertions below are placed relative
    // to it.
    const std::size_t list = text.find(listLine);
    text.insert(list + listLine.size(), " open");
    std::string skills;
    for (int i = 0; i < items; ++i) {
        const std::string n = std::to_string(i);
        // Levels cycle through 1 to 5, so item 7 gets 7 % 5 + 1 = 3.
        skills += "item Drill" + n + " cat Skills formula \"x*2\" level " +
                  std::to_string(i % 5 + 1) + "\n";
    }
    // The skills go in at the start of the line after the list line, ahead of the sample's own
    // skills.
    text.insert(text.find('\n', text.find(listLine)) + 1, skills);
    return text;
}

// The result is computed before the locals are destroyed, so tearing down a large sheet is not
// part of the time.
double readAloneSeconds(const std::string& text) {
    const double start = threadSeconds();
    CharacterSheet sheet;
    sheet.title = "large.chr";
    MemoryFileTarget target(text);
    KeywordFileContext context;
    context.file = &target;
    EXPECT_TRUE(readCharacterSheetFile(sheet, context));
    return threadSeconds() - start;
}

class LargeSheetOpenTest : public SheetFrameTest {
  protected:
    // Opens the file in the frame and closes it again; the seconds the open
    // took, up to the list window's first drawing.
    double openSeconds(const std::string& path) {
        std::string opened = path;
        HWND window = nullptr;
        const double start = threadSeconds();
        openFileByType(frame, opened, "large.chr", window);
        // Pumping before the clock is read counts the work that waits in the message queue,
        // drawing included.
        pumpMessages();
        const double seconds = threadSeconds() - start;
        EXPECT_NE(window, nullptr);
        // Close All must meet an unmodified sheet. The window is null when the open failed, and
        // then there is no sheet to look up.
        if (CharacterSheet* sheet = window ? getWindowSheet(window) : nullptr)
            sheet->flags &= ~kSheetModified;
        SendMessageA(frame, WM_COMMAND, MAKEWPARAM(IDM_CLOSE_ALL, 0), 0);
        pumpMessages();
        return seconds;
    }

    MessageRecorder messages;
};

TEST_F(LargeSheetOpenTest, OpeningTakesInStepWithTheSheet) {
    char directory[MAX_PATH];
    GetTempPathA(sizeof directory, directory);
    const std::string path = std::string(directory) + "large-sheet-open.chr";
    const TimedRunSetup setup = [&](int size) -> std::function<void()> {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the returned lambda opens it.
        std::ofstream(path, std::ios::binary) << sampleWithSkills(size);
        return [&] { openSeconds(path); };
    };
    const double growth = growthFactor(setup, 5000);
    EXPECT_LE(growth, kLinearGrowthLimit);

    const std::string text = sampleWithSkills(20000);
    // Both figures printed below have to come from the same text, so the file is rewritten with
    // what readAloneSeconds parses.
    std::ofstream(path, std::ios::binary) << text;
    const double read = readAloneSeconds(text);
    const double open = openSeconds(path);
    std::printf(
        "20,000 skills (thread time): read alone %.0f ms, opened with the list window %.0f ms "
        "(growth 5k to 20k %.1f)\n",
        read * 1e3, open * 1e3, growth);
    EXPECT_TRUE(messages.texts().empty());
    DeleteFileA(path.c_str());
}

// A data sheet of its own game system holding `items` items named after it.
std::string generatedDataSheet(int number, int items) {
    const std::string n = std::to_string(number);
    std::string text = "\"Data Sheet file v. 1\"\ngamesystem Largeland title \"Stock " + n +
                       "\" version 253 level 1\ncat Stock sort 1\n";
    // The sheet number is part of each name, so the ten files share no item. Sheet 3, item 12
    // becomes "item Stock3x12 cat Stock class C5 cost 12".
    for (int i = 0; i < items; ++i)
        text += "item Stock" + n + "x" + std::to_string(i) + " cat Stock class C" +
                std::to_string(i % 7) + " cost " + std::to_string(i % 40) + "\n";
    // The category's end, then the file's.
    return text + "end\nend\n";
}

TEST_F(LargeSheetOpenTest, TenDataSheetsLoadInTenTimesOne) {
    char directory[MAX_PATH];
    // GetTempPathA ends the path with a backslash, so file names are appended to it directly.
    GetTempPathA(sizeof directory, directory);
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) {
        names.push_back("large-stock-" + std::to_string(i) + ".cds");
        std::ofstream(directory + names.back(), std::ios::binary) << generatedDataSheet(i, 4000);
    }
    const TimedRunSetup loading = [&](int count) -> std::function<void()> {
        // Each run starts with nothing loaded. The returned lambda copies count because that
        // parameter is gone once the setup returns.
        unloadAllDataSheets();
        return [&, count] {
            for (int i = 0; i < count; ++i)
                EXPECT_TRUE(loadDataSheetFile(directory + names[i], names[i]));
        };
    };
    // The floor of two clock steps keeps a very quick single load from giving a zero or tiny
    // divisor.
    const double one = std::max(runSecondsOfSize(loading, 1), 2 * threadSecondsStep());
    // A load that walked everything loaded so far would cost 1 + 2 + ... + 10 = 55 units, well
    // over the limit of 25 checked below.
    const double ten = runSecondsOfSize(loading, 10);
    unloadAllDataSheets();
    std::printf("data sheets of 4,000 items (thread time): one %.0f ms, ten %.0f ms\n", one * 1e3,
                ten * 1e3);
    // Ten in step with one; a pass over everything loaded per load would make
    // it some 55 times one.
    EXPECT_LE(ten / one, 25.0);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    for (const std::string& name : names)
        DeleteFileA((directory + name).c_str());
}

} // namespace
