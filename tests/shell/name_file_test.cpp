/*
 * Checks the reading of names files and the choice of names by attribute. Most tests build bytes
 * with namesFileBytes(), hand them to parseNamesFile() and look at the NameFile it fills; listed()
 * runs nameMatches() over its records as a selection would. Others cover damaged input, where one
 * message is reported and the result stays empty, the growth of the reading time, and the rules
 * for paths, which depend on shellDirectories().source.
 */
#include "shell/name_file.h"

#include "core/source_files.h"

#include "tests/shell/name_file_bytes.h"
#include "tests/support/growth.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The codes of a name are indexes into this table. With the primary count of 2 passed along with
// it, 1 and 2 are primary and 3 and 4 secondary. No name uses entry 0, as a zero ends the list of
// codes.
const std::vector<std::string> kAttributes{"", "Hillfolk", "Riverfolk", "Female", "Male"};

std::vector<NameEntry> sampleNames() {
    return {{"Aldric", {1, 4}, "A miller's son."},
            {"Brenna", {2, 3}, "Keeper of the ford."},
            {"Corwin", {1}, "Only a hill name."},
            {"Dara", {2, 3, 1}, "Of both peoples."}};
}

// Each set has a slot for every value a one-byte code can take. The counts passed on are the
// lengths of the lists, so a code given twice would count twice but set one slot.
std::vector<std::string> listed(const NameFile& file, std::vector<int> primaryCodes,
                                std::vector<int> secondaryCodes) {
    AttributeSet primary(256), secondary(256);
    for (int code : primaryCodes)
        primary[code] = true;
    for (int code : secondaryCodes)
        secondary[code] = true;
    std::vector<std::string> names;
    for (const NameRecord& record : file.names) {
        if (nameMatches(record, primary, static_cast<int>(primaryCodes.size()), secondary,
                        static_cast<int>(secondaryCodes.size())))
            names.emplace_back(record.name);
    }
    return names;
}

} // namespace

TEST(NameFileTest, ReadsAttributesNamesAndNotes) {
    std::vector<unsigned char> bytes = namesFileBytes(kAttributes, 2, sampleNames(), "Notes here.");
    NameFile file;
    ASSERT_EQ(parseNamesFile(bytes, "first.nam", file), 1);
    EXPECT_EQ(file.attributes, kAttributes);
    ASSERT_EQ(file.names.size(), 4u);
    EXPECT_EQ(file.names[1].name, "Brenna");
    EXPECT_EQ(file.names[1].info, "Keeper of the ford.");
    EXPECT_TRUE(file.hasNotes);
    EXPECT_EQ(file.notes, "Notes here.");
    EXPECT_TRUE(file.isPrimary(2));
    EXPECT_TRUE(file.isSecondary(3));
    EXPECT_FALSE(file.isSecondary(5));

    NameFile withoutNotes;
    ASSERT_EQ(
        parseNamesFile(namesFileBytes(kAttributes, 2, sampleNames(), ""), "a.nam", withoutNotes),
        1);
    EXPECT_FALSE(withoutNotes.hasNotes);
}

TEST(NameFileTest, SelectionsListTheMatchingNames) {
    NameFile file;
    ASSERT_EQ(parseNamesFile(namesFileBytes(kAttributes, 2, sampleNames(), ""), "a.nam", file), 1);
    using Names = std::vector<std::string>;
    // An empty selection of a kind does not restrict that kind.
    EXPECT_EQ(listed(file, {}, {}), (Names{"Aldric", "Brenna", "Corwin", "Dara"}));
    EXPECT_EQ(listed(file, {1}, {}), (Names{"Aldric", "Corwin", "Dara"}));
    EXPECT_EQ(listed(file, {}, {3}), (Names{"Brenna", "Dara"}));
    // One of each kind: a name with only the primary one is left out.
    EXPECT_EQ(listed(file, {1}, {3}), (Names{"Dara"}));
    // One chosen code of each kind is enough: Aldric matches through 1 and 4, Brenna through 2 and
    // 3, while Corwin has no secondary code.
    EXPECT_EQ(listed(file, {1, 2}, {3, 4}), (Names{"Aldric", "Brenna", "Dara"}));
}

TEST(NameFileTest, InfoJoinsTheAttributesAndSkipsCodesOutsideTheTable) {
    NameFile file;
    std::vector<NameEntry> names{{"Eld", {1, 200, 3}, "Old."}};
    ASSERT_EQ(parseNamesFile(namesFileBytes(kAttributes, 2, names, ""), "a.nam", file), 1);
    EXPECT_EQ(nameInfoText(file, file.names[0]), "Hillfolk, Female\nOld.");

    std::vector<NameEntry> long_{{"Long", {1}, std::string(400, 'x')}};
    ASSERT_EQ(parseNamesFile(namesFileBytes(kAttributes, 2, long_, ""), "a.nam", file), 1);
    // "Hillfolk", a line break and 400 letters make 409 characters, which are cut to 255. names[0]
    // is Long because the second parse replaced the records of the first.
    EXPECT_EQ(nameInfoText(file, file.names[0]).size(), 255u);
}

TEST(NameFileTest, AnAttributeFillingItsEntryStaysInside) {
    // The writer keeps 32 of the 40 letters, which leaves no zero in the entry. The reader has to
    // stop at the entry's size, as no byte follows this last one.
    std::vector<std::string> attributes{"", std::string(40, 'A')};
    NameFile file;
    ASSERT_EQ(parseNamesFile(namesFileBytes(attributes, 1, {}, ""), "a.nam", file), 1);
    EXPECT_EQ(file.attributes[1], std::string(32, 'A'));
}

TEST(NameFileTest, DamagedFilesGetOneMessageAndLeaveTheFinderEmpty) {
    std::vector<unsigned char> good = namesFileBytes(kAttributes, 2, sampleNames(), "Notes.");
    // Works on a copy, so that each row has a single damaged field and reaches the check meant for
    // it.
    auto damaged = [&](auto change) {
        std::vector<unsigned char> bytes = good;
        change(bytes);
        return bytes;
    };
    struct Case {
        std::vector<unsigned char> bytes;
        const char* message;
    };
    // The first row is one byte short of the 30-byte header. 32767 attributes of 32 bytes would
    // need 1048544 bytes, far more than the sample holds. The table offset 0xFFFFFFF0 plus the 160
    // bytes of the table would wrap to 144 in 32 bits and seem to fit.
    const Case cases[] = {
        {std::vector<unsigned char>(good.begin(), good.begin() + 29),
         "Error reading name file header for x.nam"},
        {damaged([](auto& b) { b[0] = 'X'; }),
         "The file x.nam is not a properly formatted names file"},
        {namesFileBytes(kAttributes, 2, sampleNames(), "", 4),
         "The file x.nam is not compatible with this version of the application."},
        {damaged([](auto& b) { put16(b, 6, 32767); }), "Error reading attribute list"},
        {damaged([](auto& b) { put32(b, 8, 0xFFFFFFF0u); }), "Error reading attribute list"},
        {damaged([](auto& b) { put32(b, 12, 0xFFFFFFFFu); }), "Error reading name list"},
        {damaged([](auto& b) { put32(b, 20, 0x7FFFFFFFu); }), "Error reading notes"},
    };
    for (const Case& c : cases) {
        MessageRecorder recorder;
        NameFile file;
        EXPECT_EQ(parseNamesFile(c.bytes, "x.nam", file), 0);
        EXPECT_EQ(recorder.texts(), std::vector<std::string>{c.message});
        EXPECT_TRUE(file.names.empty());
        // Holds even where only the names or the notes are bad and the attribute table itself
        // could be read.
        EXPECT_TRUE(file.attributes.empty());
    }
}

TEST(NameFileTest, ABlockWithoutItsLastTerminatorEndsWithIt) {
    std::vector<unsigned char> bytes = namesFileBytes(kAttributes, 2, {{"Ash", {1}, "Tree."}}, "");
    // Cut the last zero byte off the names block.
    bytes.pop_back();
    // The header must state the shorter length, or the block would reach past the end of the file
    // and be refused. Here 201 bytes less 30 and 160 leave 11.
    put32(bytes, 12, static_cast<uint32_t>(bytes.size() - 30 - 5 * kNameAttributeSize));
    NameFile file;
    ASSERT_EQ(parseNamesFile(bytes, "a.nam", file), 1);
    ASSERT_EQ(file.names.size(), 1u);
    EXPECT_EQ(file.names[0].info, "Tree.");
}

TEST(NameFileTest, ALargeFileIsReadInOnePass) {
    std::vector<NameEntry> names;
    for (int i = 0; i < 50000; ++i)
        names.push_back({"Name" + std::to_string(i), {1, 3}, "info"});
    NameFile file;
    ASSERT_EQ(parseNamesFile(namesFileBytes(kAttributes, 2, names, ""), "big.nam", file), 1);
    EXPECT_EQ(file.names.size(), 50000u);
    EXPECT_EQ(listed(file, {1}, {3}).size(), 50000u);

    const double growth = growthFactor(
        [](int count) {
            std::vector<NameEntry> many;
            for (int i = 0; i < count; ++i)
                many.push_back({"N" + std::to_string(i), {1}, ""});
            // The bytes are built once and captured by value, so the returned function only reads
            // and selects.
            return [bytes = namesFileBytes(kAttributes, 2, many, "")] {
                NameFile read;
                EXPECT_EQ(parseNamesFile(bytes, "big.nam", read), 1);
                EXPECT_EQ(listed(read, {1}, {}).size(), read.names.size());
            };
        },
        20000);
    EXPECT_LE(growth, kLinearGrowthLimit);
}

TEST(NameFileTest, NamesWithoutADirectoryLieInTheSourceDirectory) {
    shellDirectories().source = "c:\\games";
    EXPECT_EQ(namesFilePath("first.nam"), "c:\\games\\first.nam");
    EXPECT_EQ(namesFilePath("d:\\names\\elves.nam"), "d:\\names\\elves.nam");
    // Either kind of slash counts as a directory, so even this relative path is left alone.
    EXPECT_EQ(namesFilePath("names/elves.nam"), "names/elves.nam");
    EXPECT_EQ(namesFileTitle("d:\\names\\Elves.NAM"), "elves");
}
