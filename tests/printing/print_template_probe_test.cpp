/*
 * Checks what the probe reads from the first bytes of a print template: description, game system
 * and level, or a refusal. PrintCodes builds the byte strings code by code, and writtenHead
 * strings a complete head together. The first test reads that head back, the second feeds bytes
 * that must be refused, and the last breaks a head off in mid-code to see that earlier fields
 * survive.
 */
#include "printing/print_template_probe.h"

#include "printing/print_codes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The codes of a print template's head, as the writer puts them.
class PrintCodes {
  public:
    // Low byte first, and only the low 16 bits are kept: 40000 (0x9C40) becomes 40 9C, and -1
    // becomes FF FF.
    PrintCodes& word(int value) {
        bytes_ += static_cast<char>(value & 0xFF);
        bytes_ += static_cast<char>((value >> 8) & 0xFF);
        return *this;
    }
    PrintCodes& longWord(uint32_t value) { return word(value & 0xFFFF).word(value >> 16); }
    PrintCodes& text(const std::string& value) {
        word(static_cast<int>(value.size()));
        bytes_ += value;
        return *this;
    }
    const std::string& bytes() const { return bytes_; }

  private:
    std::string bytes_;
};

PrintCodes writtenHead(int version = 3) {
    PrintCodes codes;
    codes.word(0).longWord(kPrintTemplateMagic).word(1).word(version);
    codes.word(50).text("Character record").word(2).text("Emberfall").word(49).word(40000);
    return codes.word(51).text("Character");
}

// The level 40000 lies above 32767; read as a signed word it would come back as -25536.
TEST(PrintTemplateProbeTest, AWrittenHeadGivesDescriptionGameSystemAndUnsignedLevel) {
    PrintTemplateHead head;
    ASSERT_TRUE(probePrintTemplateFile(writtenHead().bytes(), head));
    EXPECT_EQ(head.description, "Character record");
    EXPECT_EQ(head.gameSystem, "Emberfall");
    EXPECT_EQ(head.level, 40000);
}

TEST(PrintTemplateProbeTest, OtherHeadsAreNoPrintTemplate) {
    const std::pair<const char*, std::string> cases[] = {
        {"version 4", writtenHead(4).bytes()},
        {"wrong magic", PrintCodes().word(0).longWord(0x12345678).word(1).word(3).bytes()},
        {"empty", ""},
        {"text", "\"Character Sheet file v. 1\"\n"},
        {"binary keyword file", "\x37\x57\x03\x05\x14\x00Data Sheet file v. 1"},
        {"magic cut short", PrintCodes().word(0).word(0x9921).bytes()},
    };
    for (const auto& [name, bytes] : cases) {
        PrintTemplateHead head;
        EXPECT_FALSE(probePrintTemplateFile(bytes, head)) << name;
    }
}

TEST(PrintTemplateProbeTest, ADamagedCodeEndsTheProbeWithWhatCameBefore) {
    PrintCodes codes;
    codes.word(0).longWord(kPrintTemplateMagic).word(2).text("Emberfall");
    PrintTemplateHead head;
    // A description longer than what follows, and a negative length.
    for (int length : {500, -1}) {
        // Each pass damages its own copy, so the second length does not land behind the first.
        PrintCodes damaged = codes;
        ASSERT_TRUE(probePrintTemplateFile(damaged.word(50).word(length).bytes(), head));
        EXPECT_EQ(head.gameSystem, "Emberfall");
        EXPECT_FALSE(head.description);
    }
    // A game system longer than a game-system name is cut.
    PrintCodes longName;
    // This head has neither magic nor version and is still accepted.
    longName.word(2).text(std::string(40, 'g'));
    ASSERT_TRUE(probePrintTemplateFile(longName.bytes(), head));
    EXPECT_EQ(head.gameSystem, std::string(23, 'g'));
}

} // namespace
