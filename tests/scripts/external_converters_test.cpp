/*
 * Checks how descriptions of external converters are read, listed and looked up, and how the file
 * filter and the command line are built from them. The fixture splits a description in two: an
 * empty file in a temporary folder for the directory listing, and its values in a memory backend
 * under the same path. A replaced file check answers by the end of a name, so no converter has to
 * exist. The last two tests only build strings and need none of this.
 */
#include "scripts/external_converters.h"

#include "core/memory_settings_backend.h"
#include "core/settings_store.h"
#include "core/source_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

using Values = std::map<std::string, std::string>;

// Descriptions in a real folder (for the listing and the files they name)
// whose ini values a memory backend holds.
class ExternalConvertersTest : public testing::Test {
  protected:
    void SetUp() override {
        previous_ = &setSettingsBackend(backend_);
        folder_ = fs::temp_directory_path() / "vell_csx_test";
        // Clears what a run that was broken off may have left, since a stray description would be
        // listed too.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        directory_ = folder_.string();
        // The converter and the script are there wherever a name points,
        // so that only the name decides whether it is refused.
        setFileExistsCheck([](const std::string& path) {
            const auto endsWith = [&](std::string_view end) {
                return path.size() >= end.size() && path.ends_with(end);
            };
            return endsWith("herocv.exe") || endsWith("hero.cnv");
        });
    }
    void TearDown() override {
        setFileExistsCheck(nullptr);
        setSettingsBackend(*previous_);
        fs::remove_all(folder_);
    }

    std::string describe(const std::string& name, const Values& values) {
        // The file must exist for the listing to find it, but its content is never needed. The
        // joined path has to be the one the reader uses, or the values would not be found.
        std::ofstream(folder_ / name) << "";
        const std::string path = joinPath(directory_, name);
        for (const auto& [key, value] : values)
            backend_.writeProfile(path, "Conversion", key, value.c_str());
        return path;
    }

    // A description that is accepted as it stands, so a test that changes one value knows what
    // caused the result.
    static Values complete() {
        return {{"Extension", "*.hero"},
                {"Application", "tools\\herocv.exe"},
                {"Description", "Hero Files (*.hero)"},
                {"Script", "hero.cnv"},
                {"Template", "emberfall.cst"}};
    }

    MemorySettingsBackend backend_;
    fs::path folder_;
    std::string directory_;

  private:
    SettingsBackend* previous_ = nullptr;
};

TEST_F(ExternalConvertersTest, ADescriptionNeedsItsKeysAndFilesInTheSourceDirectory) {
    struct Case {
        const char* key;
        const char* value; // empty: the key is missing
        bool usable;
    };
    // Template and Script may be missing, the other keys may not. A name that leads upwards or
    // starts at a root is refused even if it ends in the right place, as
    // "..\\vell_csx_test\\tools\\herocv.exe" does.
    const Case cases[] = {
        {"Template", "", true},
        {"Template", "missing.cst", true}, // found out when converting
        {"Script", "", true},
        {"Extension", "", false},
        {"Application", "", false},
        {"Description", "", false},
        {"Application", "tools\\absent.exe", false},
        {"Application", "tools\\herocv.exe", true},
        {"Script", "absent.cnv", false},
        {"Application", "..\\vell_csx_test\\tools\\herocv.exe", false},
        {"Application", "tools/../../herocv.exe", false},
        {"Application", "C:\\tools\\herocv.exe", false},
        {"Application", "\\tools\\herocv.exe", false},
        {"Script", "..\\hero.cnv", false},
        {"Template", "..\\other\\x.cst", false},
    };
    int index = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.key) + "=" + test.value);
        Values values = complete();
        values[test.key] = test.value;
        // Every case gets a file name of its own, so no value written for an earlier case is read
        // again.
        const std::string name = "case" + std::to_string(index++) + ".csx";
        const auto entry = readConversionDescription(describe(name, values), directory_);
        EXPECT_EQ(entry.has_value(), test.usable);
    }
    const auto entry = readConversionDescription(describe("full.csx", complete()), directory_);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->extension, "*.hero");
    EXPECT_EQ(entry->application, "tools\\herocv.exe");
    EXPECT_EQ(entry->description, "Hero Files (*.hero)");
    EXPECT_EQ(entry->scriptName, "hero.cnv");
    EXPECT_EQ(entry->templateName, "emberfall.cst");
}

TEST_F(ExternalConvertersTest, LoadingReadsCsxFilesInNameOrderAndTheFirstEntryOfAnExtensionWins) {
    Values second = complete();
    second["Description"] = "Later Heroes";
    describe("zz.csx", second);
    Values other = complete();
    other["Extension"] = "*.npc";
    other["Description"] = "NPC Files";
    describe("Mid.CSX", other);
    describe("aa.csx", complete());
    describe("broken.csx", {{"Extension", "*.bad"}});
    describe("notes.txt", complete());

    const ConversionEntries entries = loadConversionDescriptions(directory_);
    // The file with only an extension and the text file are left out. Three remain: aa, Mid and
    // zz. Case is ignored in the order, or "Mid" would come before "aa". Both entries for *.hero
    // stay in the list, and the lookup takes the first.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].description, "Hero Files (*.hero)");
    EXPECT_EQ(entries[1].description, "NPC Files");

    struct Lookup {
        const char* path;
        const char* description; // null: no entry
    };
    // HERO matches *.hero in either case. An extension on a folder does not count, nor does a bare
    // "hero" without a dot.
    for (const Lookup& lookup :
         {Lookup{"C:\\party\\Tamsin.HERO", "Hero Files (*.hero)"}, Lookup{"bran.npc", "NPC Files"},
          Lookup{"C:\\old.hero\\readme", nullptr}, Lookup{"hero", nullptr},
          Lookup{"tamsin.chr", nullptr}}) {
        SCOPED_TRACE(lookup.path);
        const ConversionEntry* entry = findConversionEntry(entries, lookup.path);
        const std::string found = entry ? entry->description : "<none>";
        EXPECT_EQ(found, lookup.description ? lookup.description : "<none>");
    }
}

TEST_F(ExternalConvertersTest, TheFilterGainsOnePairPerEntry) {
    ConversionEntries entries(2, ConversionEntry{});
    entries[0].description = "Hero Files";
    entries[0].extension = "*.hero";
    entries[1].description = "NPC Files";
    entries[1].extension = "*.npc";
    // The s suffix keeps the zeros inside the string; made from a plain literal it would end at
    // the first one. Each part ends with a zero, and one more closes the list.
    const std::string base = "Character Sheets\0*.chr\0All Files\0*.*\0\0"s;
    // The new pairs go in before the closing zero, since a reader of the filter stops there.
    EXPECT_EQ(buildConversionFilter(base, entries),
              "Character Sheets\0*.chr\0All Files\0*.*\0Hero Files\0*.hero\0NPC Files\0*.npc\0\0"s);
    EXPECT_EQ(buildConversionFilter(base, {}), base);
}

TEST_F(ExternalConvertersTest, TheCommandLineQuotesEveryPathAndRefusesAQuoteInOne) {
    // The quotes hold "D:\\My Heroes\\bran.hero" together as one argument in spite of its blank.
    EXPECT_EQ(converterCommandLine("C:\\Veltrane\\tools\\herocv.exe", "D:\\My Heroes\\bran.hero",
                                   "C:\\Temp\\cw1", "C:\\Temp\\er1"),
              "\"C:\\Veltrane\\tools\\herocv.exe\" \"D:\\My Heroes\\bran.hero\" \"C:\\Temp\\cw1\" "
              "\"C:\\Temp\\er1\"");
    // A quote inside a path would end its argument early, so the result is an empty string and no
    // command line.
    EXPECT_EQ(converterCommandLine("herocv.exe", "a\" & del x.hero", "o", "e"), "");
}

} // namespace
