#pragma once
// The .prt stream: little-endian 16-bit codes, each followed by its operands
// (W a signed 16-bit word, L a 32-bit word, S a W count and that many bytes,
// or a counted run of raw bytes). Shared by the probe, the reader and the
// writer.

#include "sheet/game_systems.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum PrintCode : int16_t {
    kCodeMagic = 0,
    kCodeVersion = 1,
    kCodeGameSystem = 2,
    kCodeObjectCount = 3,
    kCodeDefaultStyle = 4,
    kCodeDefaultAttributes = 5,
    kCodeCustomColours = 6,
    kCodeObjectType = 7,
    kCodeObjectPoints = 8,
    kCodeObjectStyle = 9,
    kCodeFaceName = 10,
    kCodeFontSize = 11,
    kCodeStyleBits = 12,
    kCodePitchAndFamily = 13,
    kCodeTextColour = 14,
    kCodeJustification = 15,
    kCodeFirstIndent = 16,
    kCodeDefaultTab = 17,
    kCodeTabCount = 18,
    kCodeObjectText = 19,
    kCodeObjectAttributes = 20,
    kCodeFramed = 21,
    kCodeFilled = 22,
    kCodeRuled = 23,
    kCodePenWidth = 24,
    kCodeLineColour = 25,
    kCodeFillColour = 26,
    kCodeEndOfFile = 27,
    kCodeEndOfObject = 28,
    kCodeTabPosition = 29,
    kCodeTabKind = 30,
    kCodeLineHeight = 31,
    kCodeEndOfTab = 32,
    kCodeMetafileBits = 33,
    kCodeMetafileXExtent = 34,
    kCodeMetafileYExtent = 35,
    kCodeMappingMode = 36,
    kCodeColumns = 37,
    kCodeColumnSpacing = 38,
    kCodeCornerWidth = 39,
    kCodeCornerHeight = 40,
    kCodeCharSet = 41,
    kCodePageCount = 42,
    kCodePageIndex = 43,
    kCodePageName = 44,
    kCodeLeftIndent = 45,
    kCodeCellsAcross = 46,
    kCodeCellsDown = 47,
    kCodeWrapTabs = 48,
    kCodeLevel = 49,
    kCodeDescription = 50,
    kCodeSheetType = 51,
    kCodeIncludeFile = 52,
    kCodeAngle = 53,
    kCodeReferenceKind = 54,
    kCodeDefaultFileName = 55,
    kCodeProgramVersion = 56,
    kCodePageType = 57,
    kCodePageExpression = 58,
    kCodeBackgroundPage = 59,
    kCodeTextBoxId = 60,
    kCodeNextBoxId = 61,
    kCodeSecondLinkId = 62,
    kCodeContinuationTag = 63,
    kCodeTextBoxCounter = 64,
    kCodeContinuationBox = 65,
    kCodePictureType = 66,
    kCodePictureWidth = 67,
    kCodePictureHeight = 68,
    kCodePictureDepth = 69,
    kCodePictureBytes = 70,
    kCodeInhibitDetails = 71,
    kCodeLandscape = 72,
    kCodeSides = 73,
    kCodeRotation = 74,
    kCodeFormHeight = 75,
    kCodeFormWidth = 76,
    kCodeMarginPrompt = 77,
};

// The first code of every print template carries this magic.
constexpr uint32_t kPrintTemplateMagic = 0x56239921;
constexpr int16_t kPrintTemplateVersion = 3;
// The program version the writer records; newer files are refused.
constexpr int16_t kPrintProgramVersion = 78;
// Fixed-size fields of the record: at most this many bytes (the game
// system's name as sheet/game_systems.h cuts it).
constexpr std::size_t kMaxSheetType = 23;
constexpr std::size_t kMaxPrintFaceName = 31;

// Reads operands; every read that would run past the end fails and leaves
// the position where it was, so nothing is allocated for bytes not there.
class PrintCodeReader {
  public:
    explicit PrintCodeReader(std::string_view bytes) : bytes_(bytes) {}

    bool readWord(int16_t& value);
    bool readLong(uint32_t& value);
    // A counted string of at most maxLength bytes; a negative count fails.
    bool readString(std::string& text, std::size_t maxLength = 32767);
    // count raw bytes, checked against what is left before allocating.
    bool readBytes(uint32_t count, std::vector<unsigned char>& bytes);
    bool skip(std::size_t count);

    std::size_t remaining() const { return bytes_.size() - position_; }

  private:
    bool readUnsigned(std::size_t count, uint32_t& value);

    std::string_view bytes_;
    std::size_t position_ = 0;
};

// Appends operands in the file's byte order, never a struct raw.
class PrintCodeWriter {
  public:
    PrintCodeWriter& code(int16_t value) { return word(value); }
    PrintCodeWriter& word(int32_t value); // the low 16 bits
    PrintCodeWriter& longWord(uint32_t value);
    PrintCodeWriter& string(std::string_view text); // at most 32767 bytes
    PrintCodeWriter& bytes(const std::vector<unsigned char>& run);

    const std::string& data() const { return data_; }

  private:
    std::string data_;
};
