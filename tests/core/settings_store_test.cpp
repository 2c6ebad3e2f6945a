/*
 * Runs the shared cases on an in-memory backend, then tests what they leave out: how the store
 * chooses its location, how failed and refused writes are reported, and the buffer-based functions
 * with their batch. Each test builds its own backend and puts a store on it, so no setting passes
 * from one test to the next. A handle that a test opens is closed again before the backend goes,
 * and the backend's count of open roots reveals one left behind.
 */
#include "core/settings_store.h"

#include "core/memory_settings_backend.h"
#include "settings_store_cases.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the shared cases against the in-memory backend in both locations.
class MemorySettingsCases : public testing::TestWithParam<std::tuple<bool, SettingsCase>> {};

TEST_P(MemorySettingsCases, Behaves) {
    auto [ini, settingsCase] = GetParam();
    MemorySettingsBackend backend;
    SettingsStore store(backend);
    if (ini)
        store.useIniFile("c:\\vell\\vell.ini");
    // The location is chosen before opening. Ini mode gets a handle that is not null as well, and
    // it has to be closed in the same way.
    SettingsHandle handle = store.open();
    ASSERT_NE(handle, nullptr);
    settingsCase.run(store, handle);
    store.close(handle);
    EXPECT_EQ(backend.openRoots(), 0);
}

// Crosses both locations with every case and names the results after them, such as
// Ini_NamesIgnoreCase. GoogleTest needs these names to be unique and made of letters, digits and
// underscores, which limits what a case may be called.
INSTANTIATE_TEST_SUITE_P(Store, MemorySettingsCases,
                         testing::Combine(testing::Bool(), testing::ValuesIn(settingsCases())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "Ini_" : "Registry_") +
                                    std::get<1>(info.param).name;
                         });

TEST(SettingsLocation, RegistryWithoutIniFile) {
    MemorySettingsBackend backend;
    SettingsStore store(backend);
    // A path set earlier must not survive: with no ini file in the directory, chooseLocation
    // clears it, and the empty path means the registry.
    store.useIniFile("stale.ini");
    store.chooseLocation("c:\\vell");
    EXPECT_EQ(store.iniPath(), "");
}

TEST(SettingsLocation, IniFileInProgramDirectory) {
    MemorySettingsBackend backend;
    backend.writeProfile("c:\\vell\\vell.ini", "Preferences", "MakeBackups", "0");
    SettingsStore store(backend);
    store.chooseLocation("c:\\vell");
    EXPECT_EQ(store.iniPath(), "c:\\vell\\vell.ini");
    // The stored 0 differs from the default 1, so the result proves that the file was read. The
    // null handle does no harm, as an ini location needs no registry root.
    EXPECT_EQ(store.readInt(nullptr, "Preferences", "MakeBackups", 1), 0);
}

TEST(SettingsLocation, RedirectedProfileTakesEveryReadAndWrite) {
    MemorySettingsBackend backend;
    backend.writeProfile("c:\\vell\\vell.ini", "Redirect", "Profile", "d:\\users\\me\\mine.ini");
    backend.writeProfile("c:\\vell\\vell.ini", "Preferences", "Editor", "program copy");
    SettingsStore store(backend);
    store.chooseLocation("c:\\vell");
    EXPECT_EQ(store.iniPath(), "d:\\users\\me\\mine.ini");
    // The program directory's file is no fallback: once redirected, a key missing from the user's
    // file gives the default, although the first file holds "program copy".
    EXPECT_EQ(store.read(nullptr, "Preferences", "Editor", "none", 260), "none");
    EXPECT_TRUE(store.write(nullptr, "Preferences", "Editor", "mine"));
    EXPECT_EQ(backend.readProfile("d:\\users\\me\\mine.ini", "Preferences", "Editor", ""), "mine");
    EXPECT_EQ(backend.readProfile("c:\\vell\\vell.ini", "Preferences", "Editor", ""),
              "program copy");
}

TEST(SettingsLocation, RedirectionIsCutToAPathLength) {
    MemorySettingsBackend backend;
    // The path has 303 characters, and only the first kMaxProfilePath of them are kept.
    std::string longPath = "d:\\" + std::string(300, 'p');
    backend.writeProfile("c:\\vell\\vell.ini", "Redirect", "Profile", longPath.c_str());
    SettingsStore store(backend);
    store.chooseLocation("c:\\vell");
    EXPECT_EQ(store.iniPath(), longPath.substr(0, kMaxProfilePath));
}

// Fails writes to ini files as well as to the registry, so both failure tests can use it. Opening
// is inherited unchanged and still gives a handle to write with.
class FailingRegistry : public MemorySettingsBackend {
  public:
    bool writeRegistry(SettingsHandle, const std::string&, const std::string&) override {
        return false;
    }
    bool writeProfile(const std::string&, const std::string&, const std::string&,
                      const char*) override {
        return false;
    }
};

TEST(SettingsWrite, RegistryFailureIsReportedAndFails) {
    MessageRecorder recorder;
    FailingRegistry backend;
    SettingsStore store(backend);
    SettingsHandle handle = store.open();
    EXPECT_FALSE(store.writeInt(handle, "Preferences", "MaxUndo", 5));
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].text, "Error writing [Preferences]MaxUndo to registry");
    EXPECT_EQ(recorder.messages()[0].caption, "Error");
    EXPECT_EQ(recorder.messages()[0].type, unsigned(kMessageExclamation));
    store.close(handle);
}

// Unlike a registry failure, a failed ini write raises no message; the false result is the
// caller's only sign of it.
TEST(SettingsWrite, IniFailureFailsQuietly) {
    MessageRecorder recorder;
    FailingRegistry backend;
    SettingsStore store(backend);
    store.useIniFile("c:\\vell\\vell.ini");
    EXPECT_FALSE(store.write(nullptr, "Preferences", "MaxUndo", "5"));
    EXPECT_TRUE(recorder.messages().empty());
}

TEST(SettingsWrite, RegistryPathTooLongOrNoRootFails) {
    MessageRecorder recorder;
    MemorySettingsBackend backend;
    SettingsStore store(backend);
    SettingsHandle handle = store.open();
    std::string section(252, 's'); // with "\\Key": 256 characters
    EXPECT_FALSE(store.write(handle, section, "Key", "v"));
    EXPECT_EQ(store.read(handle, section, "Key", "d", 64), "d");
    // One character less, 251 plus the four of "\\Key", makes 255 and is accepted.
    EXPECT_TRUE(store.write(handle, section.substr(0, 251), "Key", "v"));
    EXPECT_FALSE(store.write(nullptr, "Preferences", "Key", "v"));
    // One message is for the long path and one for the null root. Reading the long path gave its
    // default without any.
    EXPECT_EQ(recorder.messages().size(), 2u);
    store.close(handle);
}

// Names and texts that would reach another setting are refused.
TEST(SettingsWrite, OnlyOneSettingIsReached) {
    struct Case {
        const char* section;
        const char* key;
    };
    // A backslash in a key, or a doubled, leading or trailing one in a section, would change the
    // registry path; '=', brackets and line breaks would change how an ini line is read. Both
    // modes refuse the whole list, so a setting does not become invalid by moving from one to the
    // other.
    const Case refused[] = {{"Rules", "a\\b"}, {"Rules\\\\G", "k"}, {"\\Rules", "k"},
                            {"Rules\\", "k"},  {"Rules", "k=v"},    {"Ru]les", "k"},
                            {"Rules", "[k]"},  {"Rules", "k\nx"},   {"", "k"},
                            {"Rules", ""}};
    for (bool ini : {false, true}) {
        MessageRecorder recorder;
        MemorySettingsBackend backend;
        SettingsStore store(backend);
        if (ini)
            store.useIniFile("c:\\vell\\vell.ini");
        SettingsHandle handle = store.open();
        for (const Case& c : refused) {
            EXPECT_FALSE(store.write(handle, c.section, c.key, "1")) << c.section << " " << c.key;
            EXPECT_EQ(store.read(handle, c.section, c.key, "d", 64), "d");
        }
        // Registry mode reports each of the ten refused writes once and says nothing for the
        // reads; ini mode refuses silently.
        EXPECT_EQ(recorder.messages().size(), ini ? 0u : std::size(refused));
        EXPECT_TRUE(store.write(handle, "Rules\\G\\~R\\Weapons & Armor", "Max 3 (per level)", "1"));
        EXPECT_EQ(store.read(handle, "Rules\\G\\~R\\Weapons & Armor", "Max 3 (per level)", "", 64),
                  "1");
        // In an ini file this value would add a section and a key of its own, so it is refused
        // there. A registry value can hold line breaks, so that write succeeds.
        EXPECT_EQ(store.write(handle, "Rules", "Line", "1\r\n[Other]\r\nKey=2"), !ini);
        store.close(handle);
    }
}

TEST(ProgramSettings, BufferInterfaceAndBatch) {
    MemorySettingsBackend backend;
    // The backend is shared by the whole program. The previous one must be put back at the end, or
    // later code would use this local object after its destruction.
    SettingsBackend& previous = setSettingsBackend(backend);
    {
        // The batch keeps one root open for as long as it lives; the inner block ends it so that
        // the count can be seen to return to 0.
        SettingsBatch batch;
        EXPECT_EQ(backend.openRoots(), 1);
        EXPECT_EQ(writeSetting(batch, "Preferences", "Editor", "notepad"), 1);
        char buffer[5];
        // "notepad" needs eight bytes with its null, so five are too few and the default "x" is
        // delivered instead of a cut text. The result is the length of what was delivered: 1 here,
        // 7 for the roomy buffer below.
        EXPECT_EQ(readSetting(batch, "Preferences", "Editor", "x", buffer, sizeof buffer), 1);
        EXPECT_STREQ(buffer, "x");
        char wide[64];
        EXPECT_EQ(readSetting(batch, "Preferences", "Editor", "x", wide, sizeof wide), 7);
        EXPECT_STREQ(wide, "notepad");
        EXPECT_EQ(writeSettingInt(batch, "Preferences", "MaxUndo", 30), 1);
        EXPECT_EQ(readSettingInt(batch, "Preferences", "MaxUndo", 0), 30);
    }
    EXPECT_EQ(backend.openRoots(), 0);
    setSettingsBackend(previous);
}

} // namespace
