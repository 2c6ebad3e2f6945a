// Telling a file's kind from its head, and from its extension where the head
// tells nothing.

#include "files/file_kinds.h"
#include "files/file_type.h"
#include "sheet/game_systems.h"
#include "tests/scripts/script_test_support.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The whole text is compared, line breaks included, so a change of wording in the program must be
// repeated here.
constexpr const char* kUnrecognizable =
    "The format of this file cannot be recognized. This application cannot open it.\r\n\r\n"
    "The file may be corrupt, or intended for another application (for example, the demo "
    "version of this or another application that uses the same file extension).";

// Samples are read in place. Tests that need one under another name write a copy into their own
// directory.
std::string samplePath(const std::string& name) {
    return std::string(VELL_SAMPLES_DIR) + "/" + name;
}

// Binary mode keeps line ends and zero bytes as they are, which the copies of binary samples
// depend on. A sample that cannot be opened yields an empty string, so the failure then shows up
// as a wrong kind in the calling test.
std::string readSample(const std::string& name) {
    std::ifstream file(samplePath(name), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class FileTypeTest : public testing::Test {
  protected:
    // Identifying a file can add its game system to the global list, so the list is emptied after
    // each test.
    ~FileTypeTest() override { gameSystemList.clear(); }

    ScriptDirectory directory;
    MessageRecorder messages;
};

// The rules file and the bitmap come back as unknown, and that is no error: the test also requires
// that no message appears for them.
TEST_F(FileTypeTest, EverySampleIsRecognisedFromItsHead) {
    const std::pair<const char*, int> cases[] = {
        {"tamsin.chr", kFileCharacterSheet},      {"emberfall.cst", kFileTemplate},
        {"emberfall_gear.cds", kFileDataSheet},   {"emberfall_skills_bin.cds", kFileDataSheet},
        {"emberfall_skills.cds", kFileDataSheet}, {"emberfall_macros.inc", kFileText},
        {"emberfall.rules", kFileUnknown},        {"parchment.bmp", kFileUnknown},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(identifyFileType(samplePath(name)), kind) << name;
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(FileTypeTest, ARenamedFileIsRecognisedByItsContent) {
    // The content decides between sheet and data sheet, but character sheets and templates share
    // one header, so there the extension decides: tamsin.chr copied to tamsin.cst becomes a
    // template, while a data sheet named .txt stays a data sheet.
    const std::tuple<const char*, const char*, int> cases[] = {
        {"emberfall_gear.cds", "gear.txt", kFileDataSheet},
        {"emberfall_skills_bin.cds", "skills.dat", kFileDataSheet},
        {"tamsin.chr", "tamsin.cst", kFileTemplate},
        {"emberfall.cst", "new hero.CHR", kFileCharacterSheet},
        {"emberfall.cst", "hero.CST", kFileTemplate},
    };
    for (const auto& [sample, name, kind] : cases)
        EXPECT_EQ(identifyFileType(directory.write(name, readSample(sample))), kind) << name;
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(FileTypeTest, TheHeadOfAKeywordFileTellsGameSystemDescriptionLevelAndVersion) {
    std::string gameSystem;
    std::optional<FileInfo> info;
    // The two level keywords stand on either side of "template", which belongs to the body.
    // Reading stops there, so level 2 is kept and level 9 is never seen.
    const std::string sheet = directory.write(
        "hero.cst", "\"Character Sheet file v. 1\"\ngamesystem Emberfall description \"A hero\"\n"
                    "sheettype Character help e.hlp chargenScript a.cnv chargenTemplate b.cst\n"
                    "intsize 2 version 253 level 2 template emberfall.cst level 9\n");
    ASSERT_EQ(identifyFileType(sheet, &gameSystem, &info), kFileTemplate);
    EXPECT_EQ(gameSystem, "Emberfall");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->description, "A hero");
    EXPECT_EQ(info->gameSystem, "Emberfall");
    // The head ends at the first keyword of the body.
    EXPECT_EQ(info->level, 2);
    EXPECT_EQ(info->version, 253);
    // The name goes into the program's list of game systems.
    EXPECT_TRUE(std::any_of(gameSystemList.begin(), gameSystemList.end(),
                            [](const auto& record) { return record->name == "Emberfall"; }));

    // A data sheet's title stands in for its description; no version is -1.
    const std::string path = directory.write(
        "plain.cds", "\"Data Sheet file v. 1\"\ngamesystem Testing title \"Plain gear\"\n"
                     "copyright \"(c)\" help x.hlp realsize 8 level 4\ncat Gear\nend\n");
    // The game system output may be null when the caller does not want it. The info left from the
    // sheet above is replaced, so version 253 does not survive and reads -1.
    ASSERT_EQ(identifyFileType(path, nullptr, &info), kFileDataSheet);
    EXPECT_EQ(info->description, "Plain gear");
    EXPECT_EQ(info->level, 4);
    EXPECT_EQ(info->version, -1);
}

TEST_F(FileTypeTest, GroupFilesAreKnownByTheirMarkOrTheirExtension) {
    EXPECT_EQ(identifyFileType(directory.write("party.group", "?filelist\ntamsin.chr\n")),
              kFileGroup);
    // The ?filelist mark outweighs the .txt extension. The two files after it lack the mark and
    // are groups by extension alone, in either case.
    EXPECT_EQ(identifyFileType(directory.write("party.txt", "?filelist\ntamsin.chr\n")),
              kFileGroup);
    EXPECT_EQ(identifyFileType(directory.write("party.GROUP", "tamsin.chr\n")), kFileGroup);
    EXPECT_EQ(identifyFileType(directory.write("party.clist", "tamsin.chr\n")), kFileGroup);
    EXPECT_EQ(identifyFileType(directory.write("sheets.dlist", "gear.cds\n")), kFileDlist);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(FileTypeTest, AKeywordExtensionWithoutAKeywordHeadIsReportedOnce) {
    for (const char* name : {"empty.chr", "short.cst", "other.cds", "other.mds"}) {
        messages.clear();
        // Three kinds of bad content are chosen by name: nothing at all, two characters that are
        // too short for a header, and a full line that is not one.
        const std::string text = std::string(name).starts_with("empty")   ? ""
                                 : std::string(name).starts_with("short") ? "ab"
                                                                          : "Nothing to see\n";
        EXPECT_EQ(identifyFileType(directory.write(name, text)), kFileUnrecognized) << name;
        // The recorder is cleared at the start of each round, so this count covers a single file
        // and proves that the message is not repeated.
        ASSERT_EQ(messages.messages().size(), 1u) << name;
        EXPECT_EQ(messages.messages()[0].text, kUnrecognizable);
        EXPECT_EQ(messages.messages()[0].caption, "Unrecognizable Format");
    }
    messages.clear();
    // Four blanks begin a text form whose header never comes; an unterminated
    // header string is damaged; random bytes are no file of ours: named as
    // one of our kinds, each is reported rather than shown as text.
    std::string randomBytes;
    // The bytes look random but are the same in every run. As 7919 is odd, any 256 steps in a row
    // give every byte value once, so 600 bytes hold each value at least twice, zeroes and control
    // characters included.
    for (int i = 0; i < 600; ++i)
        randomBytes += static_cast<char>((i * 7919 + 13) % 256);
    const struct {
        const char* name;
        std::string text;
    } damaged[] = {{"blank.chr", "    "},
                   {"cut.chr", "\"Character Sheet"},
                   {"noise.prt", randomBytes},
                   {"noise.cds", randomBytes},
                   {"noise.mds", randomBytes}};
    for (const auto& file : damaged) {
        messages.clear();
        EXPECT_EQ(identifyFileType(directory.write(file.name, file.text)), kFileUnrecognized)
            << file.name;
        EXPECT_EQ(messages.texts(), std::vector<std::string>{kUnrecognizable}) << file.name;
    }
    messages.clear();
    // ".mdt" is also a plain text name; a text name stays text.
    EXPECT_EQ(identifyFileType(directory.write("other.mdt", "Nothing to see\n")), kFileUnknown);
    // The very bytes that were reported under .prt, .cds and .mds pass as text here without a
    // message: the extension decides whether bad content is an error.
    EXPECT_EQ(identifyFileType(directory.write("noise.txt", randomBytes)), kFileText);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(FileTypeTest, AFileThatCannotBeOpenedIsMissing) {
    EXPECT_EQ(identifyFileType(directory.path() + "/absent.chr"), kFileMissing);
    // A directory exists but cannot be read as a file, so it counts as missing too. Neither case
    // shows a message; that is left to the caller.
    EXPECT_EQ(identifyFileType(directory.path()), kFileMissing);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(FileTypeTest, AHugeFileIsJudgedByItsHead) {
    std::string sheet = "\"Character Sheet file v. 1\"\ngamesystem Big description \"";
    // The description runs for 1,048,576 characters before its closing quote. The game system
    // stands ahead of it and must still be found, without the long string being taken for damage.
    sheet += std::string(1 << 20, 'x') + "\"\nlevel 3\n";
    std::optional<FileInfo> info;
    EXPECT_EQ(identifyFileType(directory.write("big.chr", sheet), nullptr, &info),
              kFileCharacterSheet);
    EXPECT_EQ(info->gameSystem, "Big");
    EXPECT_EQ(identifyFileType(directory.write("big.cds", std::string(1 << 20, 'x'))),
              kFileUnrecognized);
    // One message in all, from big.cds; big.chr adds none.
    EXPECT_EQ(messages.texts(), std::vector<std::string>{kUnrecognizable});
}

TEST_F(FileTypeTest, PrintTemplatesFiltersAndScriptsAreProbed) {
    // The explicit lengths 10 and 19 are needed because the data contains zero bytes; without them
    // the string would end at the first zero. Changing the text means counting again.
    std::string printTemplate("\x00\x00\x21\x99\x23\x56\x01\x00\x03\x00", 10);
    printTemplate += std::string("\x32\x00\x06\x00Record\x02\x00\x05\x00Orvel", 19);
    std::string gameSystem;
    std::optional<FileInfo> info;
    EXPECT_EQ(identifyFileType(directory.write("sheet.txt", printTemplate), &gameSystem, &info),
              kFilePrintTemplate);
    EXPECT_EQ(gameSystem, "Orvel");
    EXPECT_EQ(info->description, "Record");

    // Line ends are mixed on purpose: the carriage return after Orvel must not become part of the
    // name. The @margins line between the two wanted ones is passed over.
    const std::string filter = "# plain text\n@gamesystem Orvel\r\n@margins 1in 1in\n"
                               "@description Plain text for the clipboard\n@bold\nName: %name\n";
    EXPECT_EQ(identifyFileType(directory.write("plain.flt", filter), nullptr, &info), kFileFilter);
    EXPECT_EQ(info->gameSystem, "Orvel");
    EXPECT_EQ(info->description, "Plain text for the clipboard");
    // Without any @ line the .flt extension is not enough to make a filter, yet nothing is
    // reported.
    EXPECT_EQ(identifyFileType(directory.write("bare.flt", "Name: %name\n")), kFileUnknown);

    // The first game system is quoted and the second bare, and both forms must be read. The two
    // convlevels numbers fill level and secondLevel in that order, 3 and then 7.
    const std::string script = "\"Conversion script v. 1\"\r\ngamesystem \"Orvel\" Emberfall\r\n"
                               "title \"Orvel to Emberfall\";\r\nconvlevels 3 7\r\nx = 1;\r\n";
    EXPECT_EQ(identifyFileType(directory.write("move.cnv", script), nullptr, &info),
              kFileConversionScript);
    EXPECT_EQ(info->description, "Orvel to Emberfall");
    EXPECT_EQ(info->gameSystem, "Orvel");
    EXPECT_EQ(info->secondGameSystem, "Emberfall");
    EXPECT_EQ(info->level, 3);
    EXPECT_EQ(info->secondLevel, 7);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});

    // A script extension on other text: the script reader says why once.
    EXPECT_EQ(identifyFileType(directory.write("notes.cnv", "Just notes\n")), kFileUnknown);
    // The recorder was still empty at the check above, so this one message comes from notes.cnv.
    EXPECT_EQ(messages.messages().size(), 1u);
}

} // namespace
