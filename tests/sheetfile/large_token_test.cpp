// Hostile token sizes through the real readers: a single token of 10 MB
// ends in seconds with success or one message, and a binary count that
// claims 2^31 bytes is not taken at its word when memory is set aside.

#include "datasheets/data_sheet_reader.h"
#include "sheet/game_systems.h"
#include "sheetfile/sheet_reader.h"
#include "sheetfile/sheet_writer.h"
#include "tests/support/allocation_hook.h"
#include "tests/support/message_recorder.h"
#include "valuation/sheet_release.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

namespace {

// The largest single request of the program so far.
std::atomic<std::size_t> largestRequest{0};

} // namespace

// Keeps a running maximum without a lock. A failed exchange loads the current value into seen, so
// the loop ends once this size is stored or an equal or larger one is already there: with 40
// stored, a request of 100 raises it to 100 and one of 30 changes nothing.
void onAllocationRequest(std::size_t size) {
    std::size_t seen = largestRequest.load();
    while (size > seen && !largestRequest.compare_exchange_weak(seen, size)) {
    }
}

namespace {

// 10,485,760 letters without a blank or a quote, so the same text can stand inside quotes or bare
// as one keyword.
const std::string kHugeToken(10 * 1024 * 1024, 'w');

std::string readSample(const char* name) {
    std::ifstream file(std::string(VELL_SAMPLES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// A source that cannot tell how much is left, as a pipe cannot.
class SizelessTarget final : public KeywordFileTarget {
  public:
    explicit SizelessTarget(std::string bytes) : bytes_(std::move(bytes)) {}
    std::int64_t read(unsigned char* data, std::size_t size) override {
        return bytes_.read(data, size);
    }
    std::int64_t write(const unsigned char*, std::size_t) override { return -1; }
    // With -1 here the reader cannot reject a count by comparing it with the bytes left; it has to
    // find out by reading.
    std::int64_t remaining() override { return -1; }

  private:
    MemoryFileTarget bytes_;
};

class LargeTokenTest : public testing::Test {
  protected:
    void SetUp() override { gameSystemList.clear(); }
    void TearDown() override { gameSystemList.clear(); }

    // The context lives only for the call and points to the caller's target. The sheet stays with
    // the caller, who frees what was read, after a failure too.
    bool readSheet(KeywordFileTarget& target, CharacterSheet& sheet) {
        KeywordFileContext context;
        context.file = &target;
        sheet.title = "huge.chr";
        return readCharacterSheetFile(sheet, context);
    }

    // Success may carry at most the warning of a file cut short; failure
    // carries exactly one message.
    void expectOneOutcome(bool read) {
        if (read)
            EXPECT_LE(messages.texts().size(), 1u) << testing::PrintToString(messages.texts());
        else
            EXPECT_EQ(messages.texts().size(), 1u) << testing::PrintToString(messages.texts());
    }

    MessageRecorder messages;
};

} // namespace

TEST_F(LargeTokenTest, SheetWithOneHugeTokenReadsOrFailsOnce) {
    const std::string header = "\"Character Sheet file v. 1\"\ngamesystem Huge sheettype "
                               "Character help huge.hlp version 253 level 1\n";
    const struct {
        const char* where;
        std::string text;
    } cases[] = {
        {"item name", header + "list L\nitem \"" + kHugeToken + "\" cost 1\nend\nend\n"},
        {"item text", header + "list L\nitem I cost 1 notes \"" + kHugeToken + "\"\nend\nend\n"},
        {"sheet description", header + "description \"" + kHugeToken + "\"\nend\n"},
        {"keyword", header + kHugeToken + "\nend\n"},
        {"unterminated", header + "list L\nitem \"" + kHugeToken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        messages.clear();
        MemoryFileTarget target(c.text);
        CharacterSheet sheet;
        expectOneOutcome(readSheet(target, sheet));
        freeCharacterSheetData(sheet);
    }
}

TEST_F(LargeTokenTest, DataSheetWithOneHugeTokenReadsOrFailsOnce) {
    const std::string text = "\"Data Sheet file v. 1\"\ngamesystem Huge title \"Huge\" version "
                             "253 level 1\ncat Things\nitem \"" +
                             kHugeToken + "\" cost 1\nend\nend\n";
    MemoryFileTarget target(text);
    CharacterSheet record;
    record.kind = kSheetDataSheet;
    record.title = "huge.cds";
    KeywordFileContext context;
    context.file = &target;
    GameSystemList gameSystems;
    int32_t serial = 0;
    int32_t level = 0;
    expectOneOutcome(readDataSheet(record, context, gameSystems, serial, true, level));
    // The record goes before the game systems of the local list. That list belongs to this test,
    // which must empty it itself, since TearDown clears only the program-wide one.
    freeCharacterSheetData(record);
    for (auto& gameSystem : gameSystems)
        freeGameSystemContents(*gameSystem);
}

TEST_F(LargeTokenTest, ClaimedCountDoesNotSetAsideWhatTheFileLacks) {
    CharacterSheet original;
    MemoryFileTarget sample(readSample("tamsin.chr"));
    ASSERT_EQ(readSheet(sample, original), 1);
    MemoryFileTarget written;
    KeywordFileContext writeContext;
    writeContext.file = &written;
    writeContext.binary = true;
    ASSERT_TRUE(writeCharacterSheet(original, writeContext));
    std::string bytes = written.takeBytes();
    const std::size_t text = bytes.find(*original.detailsText);
    ASSERT_NE(text, std::string::npos);
    // The four bytes before the text hold its length, low byte first, so 00 00 00 80 reads as
    // 0x80000000. The explicit length 4 is needed because the literal starts with a zero byte and
    // would otherwise make an empty string.
    bytes.replace(text - 4, 4, std::string("\0\0\0\x80", 4)); // 2^31 bytes
    freeCharacterSheetData(original);
    gameSystemList.clear();

    messages.clear();
    // Reset only now, so that neither the 10 MB of kHugeToken nor the work of preparing the file
    // counts toward the maximum.
    largestRequest = 0;
    SizelessTarget target(bytes);
    CharacterSheet sheet;
    EXPECT_EQ(readSheet(target, sheet), 0);
    EXPECT_EQ(messages.texts().size(), 1u) << testing::PrintToString(messages.texts());
    // The target's own copy of bytes is one request of about the file's size, so the bound allows
    // that plus 1 MiB, far below the 2,048 MiB the count claims.
    EXPECT_LT(largestRequest.load(), bytes.size() + 1024 * 1024);
}
