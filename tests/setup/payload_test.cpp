/*
 * Builds installers from a stub and a payload, then runs them through the setup steps and compares
 * the extracted files and the errors shown. The order is openPayload, readUpdateInfo,
 * extractAllRecords, all working on one SetupSession that carries the data file, the update
 * information and the extraction directory. RecordingHost collects errors, statuses and file times
 * in place of a user interface. Other tests damage single fields at computed offsets, or try
 * record names that point outside the target directory.
 */
#include "setup/extraction_directory.h"
#include "setup/payload_format.h"
#include "setup/payload_record.h"
#include "setup/payload_writer.h"
#include "setup/setup_session.h"
#include "tests/setup/recording_host.h"

#include <gtest/gtest.h>

#include <functional>

namespace fs = std::filesystem;

namespace {

// Its length is also the file offset where the payload begins, which the offset calculations below
// rely on.
const std::string kStub = "MZ stand-in for the program itself";
// Holds what readUpdateInfo demands of an update: a name, a directory and at least one line that
// identifies a file. The line under Files needs three numbers to parse.
const std::string kUpdateInfo = "[Update]\nAppName=Veltrane\nDirectory=C:\\Veltrane\n"
                                "[Files]\nvell.exe 1 2 3\n";

std::vector<PayloadRecord> sampleRecords() {
    // The update information has to be the first record, where readUpdateInfo looks for it. The
    // others cover a large time stamp, a subfolder with more data than a small buffer holds, and a
    // file without content.
    return {{"update.ini", 1, kUpdateInfo},
            {"setup.exe", 0x01D9000011112222ull, "installer bytes"},
            {"samples\\README.txt", 3, std::string(2500, 'r')},
            {"empty.txt", 4, ""}};
}

// Where each record starts in a payload written from offset start.
std::vector<std::size_t> recordOffsets(const std::vector<PayloadRecord>& records,
                                       std::size_t start) {
    std::vector<std::size_t> offsets;
    for (const PayloadRecord& record : records) {
        offsets.push_back(start);
        // A record is its fixed header, the name and the data, with no padding, so the next one
        // follows directly.
        start += kRecordHeaderSize + record.name.size() + record.data.size();
    }
    return offsets;
}

// The data length field of a record.
std::size_t dataLengthAt(std::size_t record, const std::string& name) {
    // Skips the tag (4 bytes), the name length (2), the name itself and the file time (8). For
    // update.ini with its 10 characters that is offset 24 in the record.
    return record + 4 + 2 + name.size() + 8;
}

class PayloadTest : public testing::Test {
  protected:
    // The stub with the payload appended, as the packer writes it.
    fs::path writeInstaller(const std::vector<PayloadRecord>& records, std::uint32_t seed = 7) {
        // buildPayload is told the length of the stub because the offset stored in the trailer
        // counts from the start of the whole file, not of the payload.
        return scratch.write("installer.exe", kStub + buildPayload(records, seed, kStub.size()));
    }

    // Runs the two steps that must come before extraction. The second is skipped if the first
    // fails, and the result is 1 only if both succeed.
    int open(const fs::path& file) {
        session.dataFile = file.string();
        return openPayload(session, host) && readUpdateInfo(session, host);
    }

    // Extraction gets a folder of its own, apart from the installer file in the scratch directory,
    // so a test can assert that it is empty. Calling this again is harmless, as create_directories
    // accepts an existing one.
    fs::path base() {
        fs::path dir = scratch.path() / "temp";
        fs::create_directories(dir);
        return dir;
    }

    ScratchDirectory scratch;
    RecordingHost host;
    SetupSession session;
};

TEST_F(PayloadTest, ExtractsEveryRecordIntoANewDirectory) {
    ASSERT_EQ(open(writeInstaller(sampleRecords())), 1);
    EXPECT_EQ(session.applicationName, "Veltrane");
    EXPECT_EQ(session.installedDirectory, "C:\\Veltrane");
    ASSERT_EQ(extractAllRecords(session, host, base().string()), 1);
    fs::path dir = session.extractionDirectory;
    // The new directory lies directly in the base, not in the base itself being filled.
    EXPECT_EQ(dir.parent_path(), base());
    EXPECT_EQ(readFile(dir / "setup.exe"), "installer bytes");
    EXPECT_EQ(readFile(dir / "samples" / "README.txt"), std::string(2500, 'r'));
    EXPECT_TRUE(fs::exists(dir / "empty.txt"));
    EXPECT_EQ(fs::file_size(dir / "empty.txt"), 0u);
    // The first record is read as information and not written out, which is also why no status
    // line mentions it.
    EXPECT_FALSE(fs::exists(dir / "update.ini"));
    // The host files times under the bare file name, and the full 64-bit value must arrive
    // unchanged.
    EXPECT_EQ(host.fileTimes["setup.exe"], 0x01D9000011112222ull);
    EXPECT_EQ(host.statuses, (std::vector<std::string>{"Extracting setup.exe...",
                                                       "Extracting samples\\README.txt...",
                                                       "Extracting empty.txt..."}));
    EXPECT_TRUE(host.errors.empty());

    // A second extraction takes another new directory.
    std::string first = session.extractionDirectory;
    ASSERT_EQ(extractAllRecords(session, host, base().string()), 1);
    EXPECT_NE(session.extractionDirectory, first);
    // The earlier directory is deleted by the second extraction. Its name was copied beforehand
    // because the session field is overwritten.
    EXPECT_FALSE(fs::exists(first));
}

TEST_F(PayloadTest, OnlyTheUpdateInformationExtractsNothing) {
    ASSERT_EQ(open(writeInstaller({{"update.ini", 0, kUpdateInfo}})), 1);
    ASSERT_EQ(extractAllRecords(session, host, base().string()), 1);
    // With no further records the directory is still created, just left empty, and this counts as
    // success.
    EXPECT_TRUE(fs::is_empty(session.extractionDirectory));
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(PayloadTest, EachRecordIsScrambledFromTheSeed) {
    std::string data = "the same bytes in two records";
    std::vector<PayloadRecord> records = {{"u", 0, kUpdateInfo}, {"a", 0, data}, {"b", 0, data}};
    // The payload starts at offset 0 here, without a stub, so recordOffsets gets 0 as well and the
    // file is written as it is.
    std::string payload = buildPayload(records, 0xABCDEF01, 0);
    std::vector<std::size_t> at = recordOffsets(records, 0);
    // The extra 1 is the length of the one-letter record name between header and data.
    std::string scrambledA = payload.substr(at[1] + kRecordHeaderSize + 1, data.size());
    std::string scrambledB = payload.substr(at[2] + kRecordHeaderSize + 1, data.size());
    // Equal data gives equal scrambled bytes only if the key stream restarts at the seed for each
    // record. A stream running on from the first record would make them differ.
    EXPECT_EQ(scrambledA, scrambledB);
    // Guards against data stored in plain form, which would pass the comparison above too.
    EXPECT_EQ(scrambledA.find("same"), std::string::npos);

    ASSERT_EQ(open(scratch.write("p.bin", payload)), 1);
    ASSERT_EQ(extractAllRecords(session, host, base().string()), 1);
    EXPECT_EQ(readFile(fs::path(session.extractionDirectory) / "a"), data);
    EXPECT_EQ(readFile(fs::path(session.extractionDirectory) / "b"), data);
}

// Damage done to a good installer, and the one error it must give.
struct Damage {
    const char* what;
    // Changes the bytes of a whole installer in place. It runs on a fresh copy for each case.
    std::function<void(std::string&)> apply;
    const char* error;
};

// Lowest byte first, the order in which the payload stores its numbers. Exactly four bytes are
// overwritten.
void putWord(std::string& bytes, std::size_t at, std::uint32_t word) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(word >> (8 * i));
}

// The trailer is the last thing in the file, so its position follows from the size. The bytes must
// be at least kTrailerSize long, or the subtraction wraps around.
std::size_t trailerAt(const std::string& bytes) {
    return bytes.size() - kTrailerSize;
}

TEST_F(PayloadTest, DamagedTrailerOrUpdateInformationIsRefused) {
    // The lambdas capture these positions by reference and are called inside this test, while both
    // still exist.
    const std::size_t firstRecord = kStub.size();
    const std::size_t firstLength = dataLengthAt(firstRecord, "update.ini");
    const Damage damages[] = {
        {"empty file", [](std::string& b) { b.clear(); }, "Unable to read update information."},
        {"eleven bytes", [](std::string& b) { b.resize(11); },
         "Unable to read update information."},
        {"no trailer magic", [](std::string& b) { b.resize(b.size() - 1); },
         "The updater file has been corrupted."},
        {"offset past the end",
         [](std::string& b) { putWord(b, trailerAt(b) + 8, 0x7FFFFFF0u ^ kTrailerMask); },
         "Error reading updater file"},
        {"offset into the stub", [](std::string& b) { putWord(b, trailerAt(b) + 8, kTrailerMask); },
         "The updater file is corrupted."},
        {"offset at the trailer",
         [](std::string& b) {
             // Unmasked, this offset points at the trailer itself, where no record can be read.
             // The field sits 8 bytes into the trailer and is XORed with kTrailerMask, so writing
             // the bare mask in the case above means offset 0, inside the stub.
             putWord(b, trailerAt(b) + 8, static_cast<std::uint32_t>(trailerAt(b)) ^ kTrailerMask);
         },
         "Error reading updater data."},
        {"name past the end",
         [&](std::string& b) { b[firstRecord + 4] = b[firstRecord + 5] = '\xff'; },
         "Error reading filename"},
        {"data past the end", [&](std::string& b) { putWord(b, firstLength, 0x00100000); },
         "The updater file is corrupted."},
    };
    std::string good = readFile(writeInstaller(sampleRecords()));
    for (const Damage& damage : damages) {
        std::string bytes = good;
        damage.apply(bytes);
        // A new host and session for each case keep errors and state from an earlier one out of
        // the count.
        RecordingHost fresh;
        SetupSession one;
        one.dataFile = scratch.write("damaged.exe", bytes).string();
        // Damage to the first record is already noticed here, before readUpdateInfo is called.
        EXPECT_EQ(openPayload(one, fresh), 0) << damage.what;
        // One failure must show one message, not a second from a caller further up.
        ASSERT_EQ(fresh.errors.size(), 1u) << damage.what;
        EXPECT_EQ(fresh.errors[0].text, damage.error) << damage.what;
        EXPECT_EQ(fresh.errors[0].caption, "Error");
    }
}

TEST_F(PayloadTest, AMissingFileCannotBeRead) {
    session.dataFile = (scratch.path() / "nothing.exe").string();
    EXPECT_EQ(openPayload(session, host), 0);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].text, "Unable to read installation information");
}

// The damage sits in the third record, so opening and reading the information succeed and only the
// extraction can fail. Whatever it created by then has to be gone again.
TEST_F(PayloadTest, DamageAfterTheFirstRecordLeavesNoFilesBehind) {
    std::string good = readFile(writeInstaller(sampleRecords()));
    // Index 2 is the record for samples\README.txt, after update.ini and setup.exe.
    std::size_t third = recordOffsets(sampleRecords(), kStub.size())[2];
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t word;
        const char* error;
    } cases[] = {{"data past the end", dataLengthAt(third, "samples\\README.txt"), 0x00FFFFFF,
                  "The updater file is corrupted."},
                 {"bad tag", third, 0x12345678, "The updater file is corrupted."},
                 {"name past the end", third + 4, 0xFFFF, "Error reading filename"}};
    for (const Case& c : cases) {
        std::string bytes = good;
        // The name length has only two bytes. Writing a whole word would also overwrite the first
        // two characters of the name behind it, so this value is handled apart.
        if (c.word == 0xFFFF)
            bytes[c.at] = bytes[c.at + 1] = '\xff';
        else
            putWord(bytes, c.at, c.word);
        RecordingHost fresh;
        SetupSession one;
        one.dataFile = scratch.write("damaged.exe", bytes).string();
        ASSERT_EQ(openPayload(one, fresh) && readUpdateInfo(one, fresh), 1) << c.what;
        EXPECT_EQ(extractAllRecords(one, fresh, base().string()), 0) << c.what;
        ASSERT_EQ(fresh.errors.size(), 1u) << c.what;
        EXPECT_EQ(fresh.errors[0].text, c.error) << c.what;
        // The session must not keep the name of a directory that has been removed.
        EXPECT_TRUE(one.extractionDirectory.empty());
        EXPECT_TRUE(fs::is_empty(base())) << c.what;
    }
}

TEST_F(PayloadTest, NamesThatLeaveTheDirectoryAreRefused) {
    // The list covers parent steps with either slash, absolute and drive paths, names made of dots
    // or ending in one, device names, empty parts and names with a colon. Even a/../b is refused,
    // although it would stay inside.
    const char* names[] = {"../evil.txt",  "..\\evil.txt", "a\\..\\..\\evil.txt",
                           "a/../b",       "/evil.txt",    "\\evil.txt",
                           "C:\\evil.txt", "c:evil.txt",   "..",
                           "...",          "evil.txt.",    "CON",
                           "nul.txt",      "a\\\\b",       "",
                           "file:stream",  "NUL .txt"};
    for (const char* name : names) {
        RecordingHost fresh;
        SetupSession one;
        one.dataFile = writeInstaller({{"update.ini", 0, kUpdateInfo}, {name, 0, "x"}}).string();
        // The bad name does not hinder the first two steps, which deal with the first record only.
        ASSERT_EQ(openPayload(one, fresh) && readUpdateInfo(one, fresh), 1) << name;
        EXPECT_EQ(extractAllRecords(one, fresh, base().string()), 0) << name;
        ASSERT_EQ(fresh.errors.size(), 1u) << name;
        EXPECT_EQ(fresh.errors[0].text,
                  std::string("The updater file names a file outside the extraction directory: ") +
                      name);
        // A file written by ../evil.txt would land in the base, next to the extraction directory,
        // so this check catches it. The next one looks a level higher.
        EXPECT_TRUE(fs::is_empty(base())) << name;
        EXPECT_FALSE(fs::exists(scratch.path() / "evil.txt")) << name;
    }
    // Two dots are harmless as part of a longer name. Only a path part that consists of dots or
    // ends in one is refused.
    for (const char* name : {"setup.exe", "data\\rules.cds", "a/b/c.txt", "..name", "name..txt"})
        EXPECT_TRUE(isSafeRecordName(name)) << name;
}

// The device is the name up to its first dot, less trailing blanks; "¹²³"
// (code page bytes B9, B2, B3) count as its digit.
TEST(RecordNames, DeviceNamesAreRefusedWhateverFollowsThem) {
    for (const char* name :
         {"NUL .txt", "CON .txt", "COM1 .txt", "con  .txt", "prn", "LPT9.txt", "CONOUT$ .log",
          "COM\xB9", "LPT\xB2.txt", "com\xB3 .log", "data\\AUX .txt", "a/Nul.tar.gz"})
        EXPECT_FALSE(isSafeRecordName(name)) << name;
    // These come close to device names without being one: COM10 has two digits, LPT none, and byte
    // B1 is not one of the superscript digits. In a.CON the part before the first dot is just a.
    for (const char* name : {"CONSOLE.txt", "nul1.txt", "COM10.txt", "LPT.txt", "COM\xB9\xB9.txt",
                             "LPT\xB1.txt", "xNUL.txt", "NUL_.txt", "CON-1 .txt", "a.CON .txt"})
        EXPECT_TRUE(isSafeRecordName(name)) << name;
}

TEST(MakePath, JoinsWithOneBackslash) {
    EXPECT_EQ(makePath("C:\\Temp\\update", "setup.exe"), "C:\\Temp\\update\\setup.exe");
    // A directory that already ends in a backslash, such as a drive root, gets no second one.
    EXPECT_EQ(makePath("C:\\", "setup.exe"), "C:\\setup.exe");
}

// Varies only the text of the update information. The record is called u, which shows that the
// first record is found by its position and not by its name.
class UpdateInfoReadingTest : public PayloadTest {
  protected:
    int openWith(const std::string& info) { return open(writeInstaller({{"u", 0, info}})); }
};

// Each line that parses goes in front of the earlier ones, and Checksums is read before Files. The
// result is third.exe, second.dll, first.dll; the line that does not parse is passed over without
// an error.
TEST_F(UpdateInfoReadingTest, IdentificationEntriesRunFromTheLastLine) {
    ASSERT_EQ(openWith("[Update]\nAppName=A\nDirectory=D\n[Checksums]\nfirst.dll 1\nbad line\n"
                       "second.dll 2\n[Files]\nthird.exe 1 2 3\n"),
              1);
    ASSERT_EQ(session.identification.size(), 3u);
    EXPECT_EQ(session.identification[0]->fileName(), "third.exe");
    EXPECT_EQ(session.identification[1]->fileName(), "second.dll");
    EXPECT_EQ(session.identification[2]->fileName(), "first.dll");
    EXPECT_FALSE(session.installMode);
    // Read once: a second call keeps what it has.
    EXPECT_EQ(readUpdateInfo(session, host), 1);
    EXPECT_EQ(session.identification.size(), 3u);
}

// If a Checksum section exists, Checksums is not read at all, so old.dll does not turn up as a
// second entry.
TEST_F(UpdateInfoReadingTest, ChecksumSectionHidesChecksums) {
    ASSERT_EQ(openWith("[Update]\nAppName=A\nDirectory=D\n[Checksums]\nold.dll 1\n"
                       "[Checksum]\nnew.dll 2\n"),
              1);
    ASSERT_EQ(session.identification.size(), 1u);
    EXPECT_EQ(session.identification[0]->fileName(), "new.dll");
}

TEST_F(UpdateInfoReadingTest, TheRegistryNamesTheInstalledDirectoryFirst) {
    // The key must be spelled exactly as in AppDirInstallKey below, since the host looks it up as
    // a plain string and returns an empty one if it is absent.
    host.registry["Software\\Vell\\Dir"] = "E:\\FromRegistry";
    ASSERT_EQ(openWith("[Update]\nAppName=A\nAppDirInstallKey=Software\\Vell\\Dir\nDirectory=D\n"
                       "[Checksum]\nvell.exe 1\n"),
              1);
    EXPECT_EQ(session.installedDirectory, "E:\\FromRegistry");
    // The checksum entry was given the directory from the registry, not the one from the Directory
    // line, and so ignores the found directory passed here.
    EXPECT_EQ(session.identification[0]->installationDirectory("F:\\"), "E:\\FromRegistry");
}

TEST_F(UpdateInfoReadingTest, IncompleteInformationIsRefused) {
    // The first four cases lack a name or a directory; the key Nowhere is not in the host's
    // registry and there is no Directory line to fall back on. The last case has both, but its
    // only file line does not parse, which gives a different message.
    struct Case {
        const char* info;
        const char* error;
    } cases[] = {
        {"[Update]\nDirectory=D\n[Files]\nv 1 2 3\n", "Unable to read update information."},
        {"[Update]\nAppName=A\n[Files]\nv 1 2 3\n", "Unable to read update information."},
        {"[Update]\nAppName=A\nAppDirInstallKey=Nowhere\n", "Unable to read update information."},
        {"", "Unable to read update information."},
        {"[Update]\nAppName=A\nDirectory=D\n[Files]\nonly a name\n",
         "No update information could be obtained."},
    };
    for (const Case& c : cases) {
        RecordingHost fresh;
        SetupSession one;
        one.dataFile = writeInstaller({{"u", 0, c.info}}).string();
        // The payload itself is intact in these cases, so opening works and the refusal comes from
        // readUpdateInfo.
        ASSERT_EQ(openPayload(one, fresh), 1);
        EXPECT_EQ(readUpdateInfo(one, fresh), 0) << c.info;
        ASSERT_EQ(fresh.errors.size(), 1u) << c.info;
        EXPECT_EQ(fresh.errors[0].text, c.error);
        EXPECT_EQ(fresh.errors[0].caption, "Error");
    }
}

TEST_F(UpdateInfoReadingTest, AnInstallSectionNeedsNoIdentification) {
    // The same text without the Install section would fail for lack of entries that identify a
    // file.
    ASSERT_EQ(openWith("[Update]\nAppName=A\nDirectory=D\n[Install]\n"), 1);
    EXPECT_TRUE(session.installMode);
}

} // namespace
