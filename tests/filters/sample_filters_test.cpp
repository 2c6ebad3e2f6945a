// The sample filters run on the sample character, against the expected
// outputs kept beside the tests.
#include "core/source_files.h"
#include "dialogs/skin_pictures.h"
#include "filters/filter_choice.h"
#include "filters/filter_loader.h"
#include "filters/filter_probe.h"
#include "filters/filter_run.h"
#include "filters/filter_variables.h"
#include "filters/rtf_converter.h"
#include "imaging/decoded_image.h"
#include "imaging/image_decoding.h"
#include "keywords/keyword_file_target.h"
#include "sheet/character_sheet.h"
#include "sheet/dialog_fields.h"
#include "sheet/dialog_records.h"
#include "sheet/game_systems.h"
#include "sheetfile/sheet_reader.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_files.h"
#include "tests/support/scratch_folder.h"
#include "valuation/sheet_release.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// Binary mode keeps carriage returns, so line ends are compared exactly. A file that cannot be
// opened reads as an empty string.
std::string readFixture(const std::string& name) {
    std::ifstream file(std::string(VELL_FIXTURES_DIR) + "/filters/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Reads the sample character afresh before each test, so a test may change its fields and dialogs
// freely. The clock is fixed at 3/9/2025, which keeps dates in the output equal to those in the
// expected files.
class SampleFiltersTest : public testing::Test {
  protected:
    void SetUp() override {
        // The list outlives a test, so it is emptied here and again in TearDown; otherwise systems
        // from one test could reach the next.
        gameSystemList.clear();
        previousClock = setFilterClock([](FilterDate& today) {
            today = {3, 9, 2025};
            return true;
        });
        input = MemoryFileTarget(readSampleFile("tamsin.chr"));
        sheet.title = "tamsin.chr";
        sheet.path = std::string(VELL_SAMPLES_DIR) + "/tamsin.chr";
        KeywordFileContext context;
        context.file = &input;
        // A failure here skips the test's body, but TearDown still runs and puts the clock back.
        ASSERT_TRUE(readCharacterSheet(sheet, context, 0, false));
        // Drops whatever reading the sheet reported, so that the tests judge only the messages of
        // their own filter runs.
        messages.clear();
    }

    void TearDown() override {
        freeCharacterSheetData(sheet);
        setFilterClock(previousClock);
        gameSystemList.clear();
    }

    // The filter's output on the sample character; the output is also left
    // in the tests' temporary folder, to compare by eye when it differs.
    std::string run(const std::string& filterName, bool dropFormatting,
                    const std::string& outputName = "sample_filter.out",
                    const FilterRunSettings& settings = {}) {
        FilterFile filter;
        // EXPECT rather than ASSERT, because an ASSERT can only be used in a function that returns
        // void.
        EXPECT_EQ(
            loadFilterFile(&sheet, std::string(VELL_SAMPLES_DIR) + "/" + filterName, filter, true),
            1);
        std::optional<std::string> output =
            runLoadedFilter(&sheet, filter, dropFormatting, settings);
        // The output is a string of its own, so the filter can be freed before the output is used.
        freeFilterFile(filter);
        EXPECT_TRUE(output.has_value());
        // A failed run leaves an empty file and returns an empty string; only the check above
        // tells it from a run that wrote nothing.
        std::ofstream(testing::TempDir() + outputName, std::ios::binary) << output.value_or("");
        return output.value_or("");
    }

    // Collects the texts of the messages shown and supplies the answers to questions.
    MessageRecorder messages;
    MemoryFileTarget input{""};
    CharacterSheet sheet;
    FilterClock previousClock;
};

TEST_F(SampleFiltersTest, EachSampleFilterWritesItsExpectedOutput) {
    const struct {
        const char* filter;
        const char* expected;
        bool dropFormatting;
    } cases[] = {
        {"plain.flt", "tamsin.txt", true},
        {"plain.flt", "tamsin_clipboard.txt", false},
        {"emberfall_html.flt", "tamsin.htm", true},
        {"emberfall_rtf.flt", "tamsin.rtf", true},
    };
    // plain.flt runs twice, with and without dropping the formatting, and each way has its own
    // expected file. The output is saved under the expected file's name, so the two are easy to
    // pair up.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(run(c.filter, c.dropFormatting, c.expected), readFixture(c.expected));
    }
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

// Save As proposes the filter that writes the kind of file chosen, else the
// sheet's own.
TEST_F(SampleFiltersTest, EachFilterNamesTheKindItWritesAndIsProposedForIt) {
    const std::pair<const char*, const char*> kinds[] = {{"plain.flt", "txt"},
                                                         {"emberfall_html.flt", "htm"},
                                                         {"emberfall_rtf.flt", "rtf"},
                                                         {"emberfall_print.flt", ""},
                                                         {"missing.flt", ""}};
    std::vector<FilterCandidate> candidates;
    for (const auto& [name, extension] : kinds) {
        candidates.push_back(
            {name, probeFilterExtension(std::string(VELL_SAMPLES_DIR) + "/" + name)});
        // The extension is empty both for the print filter and for a file that does not exist.
        EXPECT_EQ(candidates.back().extension, extension) << name;
    }
    const std::pair<const char*, const char*> proposals[] = {{"htm", "emberfall_html.flt"},
                                                             {".RTF", "emberfall_rtf.flt"},
                                                             {"txt", "plain.flt"},
                                                             {"", "own.flt"},
                                                             {"doc", "own.flt"}};
    // A leading dot and capitals are ignored, so .RTF finds the rtf filter. An empty wish must
    // give the sheet's own filter, not one of the two candidates whose extension is empty too.
    for (const auto& [wanted, proposed] : proposals)
        EXPECT_EQ(proposedFilter(candidates, wanted, "own.flt"), proposed) << wanted;
    // Probing the missing filter must not show a message either.
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

TEST_F(SampleFiltersTest, TheRtfOutputReadsBackToItsText) {
    RtfConverter converter;
    ASSERT_EQ(converter.parseRtf(run("emberfall_rtf.flt", true)), kRtfOk);
    const std::string& text = converter.text();
    EXPECT_NE(text.find("Tamsin Reedwater: tamsin.chr\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Player: Mara Voss."), std::string::npos) << text;
    EXPECT_NE(text.find("\tMight\t12\r\n"), std::string::npos) << text;
    // Only the carriage return is looked for, which accepts a line break (a lone carriage return)
    // as well as a paragraph end.
    EXPECT_NE(text.find("Skills:\r"), std::string::npos) << text;
    EXPECT_NE(text.find("Details: Tamsin keeps a journal"), std::string::npos) << text;
    ASSERT_FALSE(converter.fonts().empty());
    EXPECT_EQ(converter.fonts()[1].name, "Courier New");
}

TEST_F(SampleFiltersTest, ABlankSheetRunWritesNoSubstitutions) {
    FilterRunSettings settings;
    settings.blankSheet = 1;
    const std::string output = run("plain.flt", true, "sample_filter.out", settings);
    // The filter's fixed text stays, while the player's name that belongs after it is left out.
    EXPECT_NE(output.find("Player:    \r\n"), std::string::npos) << output;
    // Might, which the RTF run writes with its value 12, must not appear at all.
    EXPECT_EQ(output.find("Might"), std::string::npos) << output;
}

// The picture's pixels, empty when it does not decode.
std::string decodedPixels(const std::string& file) {
    DecodedImage image;
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    if (decodeImage({bytes, file.size()}, image) != 0)
        return {};
    // Four bytes a pixel. The cast comes first, so the whole product is computed as size_t.
    return std::string(reinterpret_cast<const char*>(image.pixels.get()),
                       static_cast<std::size_t>(image.width) * image.height * 4);
}

// The dialog's picture field, named so, showing sworn.bmp; false when the
// dialog has none.
bool showSwornInThePictureField(SheetDialogRecord& dialog, const char* name) {
    // Takes the first picture field in the dialog's linked list and renames it, so that a filter
    // can address it as dialog.name. The new name and picture stay in the sheet for the rest of
    // the test.
    for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get())
        if (item->kind == kDlgItemPicture) {
            item->name = name;
            return loadPictureFile(std::string(VELL_SAMPLES_DIR) + "/sworn.bmp", item->picture) ==
                   1;
        }
    return false;
}

TEST_F(SampleFiltersTest, WritePictureWritesAPictureFieldOrTheSkinOfABitmapField) {
    SheetDialogRecord* portrait = findDialogByName(sheet, "Portrait");
    ASSERT_NE(portrait, nullptr);
    DialogItem* oath = findDialogField(*portrait, "oathPic");
    ASSERT_NE(oath, nullptr);
    const std::string sworn = readSampleFile("sworn.bmp");
    const std::string swornPixels = decodedPixels(sworn);
    // Without this check, a sworn.bmp that failed to decode would equal any output that failed as
    // well, since both give an empty string.
    ASSERT_FALSE(swornPixels.empty());
    // Skin pictures load from the source folder.
    const std::string previousSource = shellDirectories().source;
    // The folder is a setting shared by the whole program, so it is put back at the end of the
    // test.
    shellDirectories().source = VELL_SAMPLES_DIR;

    // A bitmap field shows the skin picture its value picks: the first is
    // made to name a missing file, the second is sworn.bmp.
    ASSERT_NE(oath->variable, nullptr);
    ASSERT_EQ(oath->pictureNames.size(), 2u);
    oath->pictureNames[0] = "nosuch.bmp";
    // Values count from 1: value 1 picks pictureNames[0], the missing file, and value 2 picks
    // pictureNames[1].
    oath->variable->value = ExprValue(1);
    // The result is an optional, so false means that the run failed, not that its output was
    // empty.
    EXPECT_FALSE(
        runFilterOnString(&sheet, "@writepicture Portrait.oathPic, png, binary\n", true, 1));
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{
                  "Error in writepicture: no picture available for Portrait.oathPic."});
    messages.clear();
    oath->variable->value = ExprValue(2);
    // With no file name in the command, the picture's bytes become the output of the run itself.
    std::string png =
        runFilterOnString(&sheet, "@writepicture Portrait.oathPic, png, binary\n", true, 1)
            .value_or("");
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // signature.
    EXPECT_EQ(png.rfind("\x89PNG", 0), 0u);
    // PNG is lossless, so the pixels must come back unchanged. Comparing inside EXPECT_TRUE keeps
    // raw bytes out of a failure report.
    EXPECT_TRUE(decodedPixels(png) == swornPixels);

    // A picture field: its own picture, as hexadecimal digits or into a file.
    ASSERT_TRUE(showSwornInThePictureField(*portrait, "face"));
    // HEX here and GIF below are in capitals, since the words for format and type are read without
    // regard to case.
    const std::string hex =
        runFilterOnString(&sheet, "@writepicture Portrait.face, bmp, HEX\n", true, 1).value_or("");
    EXPECT_EQ(hex.rfind("424d", 0), 0u) << hex.substr(0, 16); // "BM"
    // The run's current folder is that of its output.
    const std::filesystem::path previousFolder = std::filesystem::current_path();
    // The picture may be written only beside the output or the sheet, so the temporary folder has
    // to be the current one during the run.
    std::filesystem::current_path(testing::TempDir());
    const std::string gifPath = testing::TempDir() + "written.gif";
    // With a file name the picture goes to the file, and the command's line leaves nothing in the
    // output: only the next line remains.
    EXPECT_TRUE(
        runFilterOnString(&sheet,
                          "@writepicture Portrait.face, GIF, binary, \"" + gifPath + "\"\nafter\n",
                          true, 1) == "after\n");
    std::filesystem::current_path(previousFolder);
    std::ifstream gif(gifPath, std::ios::binary);
    std::ostringstream gifBytes;
    gifBytes << gif.rdbuf();
    // A GIF frame holds at most 256 colours, so this equality needs a sworn.bmp that uses no more
    // than that.
    EXPECT_TRUE(decodedPixels(gifBytes.str()) == swornPixels);
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());

    const struct {
        const char* line;
        const char* message;
    } failures[] = {
        {"@writepicture Portrait.face, png", "Error in writepicture command."},
        {"@writepicture Portrait.nosuch, png, binary", "Can't find dialog field Portrait.nosuch"},
        {"@writepicture Portrait.face, tiff, binary",
         "Error in writepicture: Unknown picture format: tiff."},
        {"@writepicture Portrait.face, png, base64",
         "Error in writepicture: Unknown picture type: base64."},
        {"@writepicture Portrait.face, png, hex, \"x.png\"",
         "Error in writepicture: cannot write hex into a file."},
        {"@writepicture Portrait.face, png, binary, 3",
         "File name in writepicture must be a string."},
        {"@writepicture Portrait.homeland, png, binary",
         "Error in writepicture: Portrait.homeland is not a picture."},
    };
    // Each faulty command must give exactly one message and fail the whole run, so even the plain
    // line after it yields no output.
    for (const auto& f : failures) {
        messages.clear();
        EXPECT_FALSE(runFilterOnString(&sheet, std::string(f.line) + "\nafter\n", true, 1))
            << f.line;
        EXPECT_EQ(messages.texts(), std::vector<std::string>{f.message}) << f.line;
    }
    shellDirectories().source = previousSource;
}

// A picture goes only beside the output (the run's current folder) or the
// sheet, and replaces a file there without asking only when that file is a
// picture itself.
TEST_F(SampleFiltersTest, WritePictureWritesOnlyBesideTheOutputAndAsksBeforeReplacingOtherFiles) {
    SheetDialogRecord* portrait = findDialogByName(sheet, "Portrait");
    ASSERT_NE(portrait, nullptr);
    ASSERT_TRUE(showSwornInThePictureField(*portrait, "face"));
    const std::filesystem::path previousFolder = std::filesystem::current_path();
    const std::filesystem::path output = scratchFolder("vell-writepicture") / "output";
    // Clears what an earlier run may have left; an old x.png in the parent folder would fail the
    // check that none was written there. The output folder sits one level down so that names
    // climbing out of it still land in the test's own folder.
    std::filesystem::remove_all(output.parent_path());
    std::filesystem::create_directories(output);
    std::filesystem::current_path(output);
    // The name is put between the quotes as it stands, and the messages expected below repeat it
    // unchanged, backslashes included.
    auto write = [&](const std::string& name) {
        return runFilterOnString(
            &sheet, "@writepicture Portrait.face, png, binary, \"" + name + "\"\nafter\n", true, 1);
    };
    auto contents = [](const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    };

    // Names that climb out, an absolute path, network shares with either slash, Windows device
    // names with and without an extension, and a path relative to a drive. In sub/../../x.png the
    // first .. only undoes sub and the second leaves the output folder, so looking at the start of
    // a name is not enough.
    for (const std::string& name :
         {std::string("../x.png"), std::string("sub/../../x.png"),
          (output.parent_path() / "x.png").string(), std::string("\\\\server\\share\\x.png"),
          std::string("//server/share/x.png"), std::string("CON"), std::string("nul.png"),
          std::string("C:x.png")}) {
        messages.clear();
        EXPECT_FALSE(write(name)) << name;
        EXPECT_EQ(messages.texts(),
                  std::vector<std::string>{"Error in writepicture: " + name +
                                           " is not in the folder of the output or of the sheet."})
            << name;
    }
    // The first three names all lead to this file, so it shows that a refusal comes before
    // anything is written.
    EXPECT_FALSE(std::filesystem::exists(output.parent_path() / "x.png"));

    // A text file of the user's is replaced only when the user agrees.
    std::ofstream(output / "notes.png", std::ios::binary) << "my notes";
    messages.clear();
    messages.answer(kAnswerNo);
    // The file is named .png but holds text, so the question depends on its contents and not on
    // its extension. Answering no fails the whole run and leaves the file as it was.
    EXPECT_FALSE(write("notes.png"));
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_NE(messages.texts()[0].find("exists and is not a picture."), std::string::npos);
    EXPECT_EQ(contents(output / "notes.png"), "my notes");
    messages.clear();
    messages.answer(kAnswerYes);
    // After a yes the run goes on to the next line, and the text is replaced by the picture.
    EXPECT_EQ(write("notes.png"), "after\n");
    EXPECT_EQ(contents(output / "notes.png").rfind("\x89PNG", 0), 0u);

    // A picture written before is replaced without a question.
    messages.clear();
    // notes.png is a real PNG since the last write, and new.png does not exist yet, so neither
    // calls for a question.
    EXPECT_EQ(write("notes.png"), "after\n");
    EXPECT_EQ(write("new.png"), "after\n");
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
    EXPECT_EQ(contents(output / "new.png").rfind("\x89PNG", 0), 0u);

    // The current folder is changed back before the removal, because Windows does not delete a
    // folder that is some process's current one.
    std::filesystem::current_path(previousFolder);
    std::filesystem::remove_all(output.parent_path());
}

} // namespace
