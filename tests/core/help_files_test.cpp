/*
 * Checks the steps that lead from a help file's name to a file that can be opened: accepting the
 * name, building the keyword and the texts, and searching the directories. The search tests run
 * without a disk, because the fixture replaces the program's directories and its file-exists
 * check, and an in-memory register stands in for the stored directories. Both replacements are
 * shared state that the fixture must put back after each test.
 */
#include "core/help_files.h"

#include "core/source_files.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace {

TEST(HelpFileName, OnlyBareHelpFileNamesAreAccepted) {
    struct Case {
        std::string name;
        bool accepted;
    };
    // A name with any path part is refused, even the drive-relative "c:vell.hlp". The extension
    // must come last, in either case. With it, 259 characters pass and 260 do not.
    const Case cases[] = {
        {"vell.hlp", true},
        {"Rules.HLP", true},
        {"", false},
        {".hlp", false},
        {"..\\vell.hlp", false},
        {"c:\\windows\\vell.hlp", false},
        {"help/vell.hlp", false},
        {"c:vell.hlp", false},
        {"vell.exe", false},
        {"vell.hlp.exe", false},
        {"vell?.hlp", false},
        {std::string("ve\nll.hlp"), false},
        {std::string(255, 'a') + ".hlp", true},
        {std::string(256, 'a') + ".hlp", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isBareHelpFileName(c.name), c.accepted) << c.name;
}

TEST(HelpKeyword, JoinsTheTwoPartsAndCutsTo255) {
    EXPECT_EQ(helpKeyword("List", "Weapons"), "List: Weapons");
    // The separator is written even when both parts are empty.
    EXPECT_EQ(helpKeyword("", ""), ": ");
    // "List: " takes 6 characters, so 249 of the 300 x's remain.
    std::string keyword = helpKeyword("List", std::string(300, 'x'));
    EXPECT_EQ(keyword.size(), 255u);
    EXPECT_TRUE(keyword.starts_with("List: xxx"));
}

TEST(HelpNotFoundText, OffersWindowsHelpOnlyWhenAsked) {
    std::string base = "The help file rules.hlp cannot be found in the source directory "
                       "(c:\\vell).\r\n\r\nTo fix this, reinstall or use the Utilities | "
                       "Preferences dialog to set the source directory to the location where "
                       "the application was installed.";
    EXPECT_EQ(helpNotFoundText("rules.hlp", "c:\\vell", false), base);
    EXPECT_EQ(helpNotFoundText("rules.hlp", "c:\\vell", true),
              base + "\r\n\r\nClick OK to try to find the file through Windows Help.");
}

TEST(DocumentTarget, WebAddressesStayAndFilesAreUnderTheSource) {
    // The web address must come back unchanged, while the relative path is joined to the directory
    // with a backslash.
    DocumentTarget web = documentTarget("http://example.com/help", "c:\\vell");
    EXPECT_TRUE(web.webAddress);
    EXPECT_EQ(web.target, "http://example.com/help");
    DocumentTarget file = documentTarget("orvel\\html\\OnlineSupport.html", "c:\\vell");
    EXPECT_FALSE(file.webAddress);
    EXPECT_EQ(file.target, "c:\\vell\\orvel\\html\\OnlineSupport.html");
}

class MemoryRegister : public HelpFileRegister {
  public:
    std::string registeredDirectory(const std::string& fileName) override {
        // Noted before the look-up, so that a read which finds nothing is recorded too.
        reads.insert(fileName);
        auto it = values.find(fileName);
        // An unknown name gives an empty directory, not an error.
        return it == values.end() ? std::string() : it->second;
    }
    void recordDirectory(const std::string& fileName, const std::string& directory) override {
        values[fileName] = directory;
    }
    std::map<std::string, std::string> values;
    std::set<std::string> reads;
};

class FindHelpFile : public testing::Test {
  protected:
    void SetUp() override {
        shellDirectories() = {"c:\\prog", "d:\\data"};
        // The check holds a pointer to this fixture and compares paths exactly, case included.
        setFileExistsCheck([this](const std::string& path) { return files.count(path) > 0; });
    }
    void TearDown() override {
        // Must happen before the fixture is destroyed; otherwise later checks would call into a
        // dead object.
        setFileExistsCheck(nullptr);
        shellDirectories() = {};
    }
    std::set<std::string> files;
    MemoryRegister helpRegister;
};

TEST_F(FindHelpFile, FoundInSourceOrProgramDirectoryIsRecorded) {
    struct Case {
        const char* existing;
        const char* directory;
    };
    const Case cases[] = {{"d:\\data\\rules.hlp", "d:\\data"}, {"c:\\prog\\rules.hlp", "c:\\prog"}};
    for (const Case& c : cases) {
        files = {c.existing};
        // The old entry points to a directory without the file, so the test also shows that a
        // successful search overwrites it.
        helpRegister.values = {{"rules.hlp", "e:\\old"}};
        HelpFileSearch search = findHelpFile("rules.hlp", helpRegister);
        EXPECT_TRUE(search.found);
        EXPECT_EQ(search.path, c.existing);
        EXPECT_EQ(helpRegister.values["rules.hlp"], c.directory);
    }
}

TEST_F(FindHelpFile, FallsBackToTheDirectoryOfAnEarlierRun) {
    // Neither program directory has the file, so only the registered one can supply it.
    files = {"e:\\old\\rules.hlp"};
    helpRegister.values = {{"rules.hlp", "e:\\old"}};
    HelpFileSearch search = findHelpFile("rules.hlp", helpRegister);
    EXPECT_TRUE(search.found);
    EXPECT_EQ(search.path, "e:\\old\\rules.hlp");
    EXPECT_EQ(helpRegister.values["rules.hlp"], "e:\\old");
}

TEST_F(FindHelpFile, MissingEverywhereLeavesTheLastCandidate) {
    HelpFileSearch search = findHelpFile("rules.hlp", helpRegister);
    EXPECT_FALSE(search.found);
    // With nothing registered, the path left over is the last program directory tried. Once a
    // directory is registered, as below, that one is tried last.
    EXPECT_EQ(search.path, "d:\\data\\rules.hlp");
    helpRegister.values = {{"rules.hlp", "e:\\gone"}};
    search = findHelpFile("rules.hlp", helpRegister);
    EXPECT_FALSE(search.found);
    EXPECT_EQ(search.path, "e:\\gone\\rules.hlp");
}

TEST_F(FindHelpFile, RefusedNamesTouchNeitherDiskNorRegister) {
    // These are the paths that plain joining would give, and they exist. A search that skipped the
    // name check would find the first two names.
    files = {"d:\\data\\..\\evil.hlp", "d:\\data\\evil.exe"};
    for (const char* name : {"..\\evil.hlp", "evil.exe", ""}) {
        EXPECT_FALSE(findHelpFile(name, helpRegister).found) << name;
    }
    EXPECT_TRUE(helpRegister.reads.empty());
    EXPECT_TRUE(helpRegister.values.empty());
}

} // namespace
