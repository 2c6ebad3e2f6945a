/*
 * Lays out small directory trees and lets searchPreviousVersion look through them for a file that
 * the session's identification entries recognise. A test first adds an entry, then writes files,
 * then calls search, which returns 1 and the directory on a hit. The host records status lines and
 * errors and can also break off the search after a set number of checks.
 */
#include "setup/identification.h"
#include "setup/payload_writer.h"
#include "setup/setup_session.h"
#include "tests/setup/recording_host.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The explicit length of 4 keeps the zero byte, at which a plain literal would end.
const std::string kVellBytes = std::string("MZ\x90\x00", 4) + " the previous version's program";

class SearchTest : public testing::Test {
  protected:
    // Puts the entry at the front, the same order that reading the update information produces.
    // The line is parsed first, as an entry without a name and values has nothing to look for.
    void identifyBy(std::unique_ptr<IdentificationEntry> entry, const std::string& line) {
        ASSERT_EQ(entry->parseLine(line), 1);
        session.identification.insert(session.identification.begin(), std::move(entry));
    }

    void identifyBySignature() {
        identifyBy(std::make_unique<FileSignatureEntry>(), signatureLine("vell.exe", kVellBytes));
    }

    int search(const fs::path& start, std::string& found) {
        // The flag marks a search in progress and is set by the caller. The cancel test checks
        // that the search clears it.
        session.searching = true;
        return searchPreviousVersion(session, host, start.string(), found);
    }

    ScratchDirectory scratch;
    RecordingHost host;
    SetupSession session;
};

TEST_F(SearchTest, ASignatureReportsTheDirectoryWhereItsFileLies) {
    identifyBySignature();
    scratch.write("Apps/Other/readme.txt", "nothing");
    scratch.write("Apps/Veltrane/vell.exe", kVellBytes);
    std::string found;
    ASSERT_EQ(search(scratch.path(), found), 1);
    // A signature entry has no directory of its own, so the answer is the folder holding the file.
    EXPECT_EQ(found, (scratch.path() / "Apps" / "Veltrane").string());
    EXPECT_EQ(host.statuses.front(), "Searching for previous version...");
    EXPECT_NE(std::find(host.statuses.begin(), host.statuses.end(),
                        "Scanning " + (scratch.path() / "Apps").string() + "..."),
              host.statuses.end());
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(SearchTest, AChecksumReportsTheInstalledDirectory) {
    std::stringstream bytes(kVellBytes);
    std::uint32_t checksum = 0;
    ASSERT_EQ(fileChecksum(bytes, checksum), 1);
    char line[64];
    // The name includes the subfolder bin, so the file is matched relative to the directory being
    // scanned, here Deep/Install.
    std::snprintf(line, sizeof line, "bin\\vell.exe %x", static_cast<unsigned>(checksum));
    identifyBy(std::make_unique<ChecksumEntry>("C:\\Veltrane"), line);
    scratch.write("Deep/Install/bin/vell.exe", kVellBytes);
    std::string found;
    ASSERT_EQ(search(scratch.path(), found), 1);
    // The result is the directory given to the entry, although the file was found somewhere else.
    EXPECT_EQ(found, "C:\\Veltrane");
}

TEST_F(SearchTest, MarkedAndDotDirectoriesAreNotSearched) {
    identifyBySignature();
    // The mere presence of this file excludes the directory and everything below it; its content
    // is empty.
    scratch.write("Skipped/skipThisDirectory!", "");
    scratch.write("Skipped/Below/vell.exe", kVellBytes);
    scratch.write(".hidden/vell.exe", kVellBytes);
    // The right name alone is not enough, because the content has to match too.
    scratch.write("Other/vell.exe", "not the program at all, no pattern here");
    std::string found;
    EXPECT_EQ(search(scratch.path(), found), 0);
    EXPECT_TRUE(found.empty());
    EXPECT_FALSE(session.cancelled);
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(SearchTest, CancelStopsTheSearchOnce) {
    identifyBySignature();
    for (const char* dir : {"A/B", "C/D", "E"})
        scratch.write(std::string(dir) + "/unrelated.txt", "x");
    scratch.write("Z/vell.exe", kVellBytes);
    // Two checks are answered with yes and the third with no. That leaves the counter at -1, so
    // later checks would say yes again: the search has to remember the refusal itself.
    host.checksBeforeCancel = 2;
    std::string found;
    EXPECT_EQ(search(scratch.path(), found), 0);
    EXPECT_TRUE(session.cancelled);
    EXPECT_FALSE(session.searching);
    // The cancellation is reported once, not again by each directory level on the way back.
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].text, "Canceled search for previous version.");
    EXPECT_EQ(host.errors[0].caption, "Canceled");
}

TEST_F(SearchTest, AMissingStartDirectoryFindsNothing) {
    identifyBySignature();
    std::string found;
    EXPECT_EQ(search(scratch.path() / "absent", found), 0);
    // A start directory that does not exist is simply a search without result.
    EXPECT_TRUE(host.errors.empty());
}

} // namespace
