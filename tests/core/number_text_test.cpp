/*
 * Checks the conversions between numbers and text: formatNumber and formatDouble in one direction,
 * parseNumber, parseDecimal and parseInteger in the other, with two small character helpers at the
 * end. The table tests run rows of input and expected result through one function and stream the
 * input into the message, so a failing row names itself. The bytes \xBC, \xBD and \xBE stand for
 * one quarter, one half and three quarters. Whether formatNumber writes them depends on a shared
 * switch, which has to be off between tests.
 */
#include "core/number_text.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

struct FormatCase {
    double value;
    const char* text;
};

// Holds the fraction switch on for one scope, so that it is also put back when a test leaves
// early. The destructor sets it to off and not to its earlier state, so an inner object would end
// the effect of an outer one.
class UseFractionsOn {
  public:
    UseFractionsOn() { setUseFractions(true); }
    ~UseFractionsOn() { setUseFractions(false); }
};

} // namespace

TEST(NumberText, FormatNumberWithoutFractions) {
    // Digits are rounded at the seventh decimal and trailing zeros dropped: 0.1 + 0.2 is slightly
    // above 0.3 in binary and still gives "0.3", and 2.99999999 carries up to "3".
    const FormatCase cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {3.0, "3"},
        {-12.0, "-12"},
        {2.5, "2.5"},
        {-2.5, "-2.5"},
        {0.25, "0.25"},
        {2.1, "2.1"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.3333333"},
        {2.99999999, "3"},
        {1234567.125, "1234567.125"},
        {5.0 + 1e-14, "5"},
        {1e20, "100000000000000000000"},
        // Whole numbers on both sides of 2^53, from where a double skips integers.
        {9007199254740991.0, "9007199254740991"},
        {-9007199254740991.0, "-9007199254740991"},
        {9007199254740992.0, "9007199254740992"},
        {-18014398509481984.0, "-18014398509481984"},
        // An exact tie at the eighth decimal rounds to even in both builds.
        {1.0 / 256.0, "0.0039062"},
        // Negative values too small to show are zero, not "-0".
        {-0.00000001, "0"},
        {-1e-14, "0"},
    };
    // A switch left on by another test would turn 2.5 into "2\xBD" and fail rows for the wrong
    // reason, so the test stops here first.
    ASSERT_FALSE(useFractions());
    for (const FormatCase& c : cases)
        EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
}

TEST(NumberText, FormatNumberWithFractions) {
    // The whole part is left out when it is zero, but the sign stays: -0.25 is "-\xBC". Only
    // quarters get a character, with a little tolerance (0.5 + 1e-14 counts as a half), so 2.125
    // falls back to decimals.
    const FormatCase cases[] = {
        {2.5, "2\xBD"},    {-0.25, "-\xBC"},           {0.75, "\xBE"},
        {-3.75, "-3\xBE"}, {1e6 + 0.5, "1000000\xBD"}, {0.5 + 1e-14, "\xBD"},
        {2.1, "2.1"},      {2.125, "2.125"},           {3.0, "3"},
        {0.0, "0"},
    };
    UseFractionsOn fractions;
    for (const FormatCase& c : cases)
        EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
}

TEST(NumberText, FormatDouble) {
    // Whole numbers are written plainly up to 2147483647 on either side of zero. From -2147483648
    // outwards they end in a period, as 3e9 does.
    const FormatCase cases[] = {
        {0.0, "0"},
        {7.0, "7"},
        {-7.0, "-7"},
        {2147483647.0, "2147483647"},
        {-2147483647.0, "-2147483647"},
        {-2147483648.0, "-2147483648."},
        {3e9, "3000000000."},
        {1e10, "10000000000."},
        {2.5, "2.5"},
        {-0.5, "-0.5"},
        {1.0 / 3.0, "0.33333333"},
        {0.00001, "0.00001"},
        {0.000001, "0.0000010000000000"},
        {-0.000001, "-0.0000010000000000"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(formatDouble(c.value), c.text) << c.value;
}

TEST(NumberText, NonFiniteValuesReadTheSameInBothFunctions) {
    // The braced list only compiles while both functions have the same signature, since its
    // elements must share one pointer type.
    for (auto format : {formatNumber, formatDouble}) {
        EXPECT_EQ(format(HUGE_VAL), "inf");
        EXPECT_EQ(format(-HUGE_VAL), "-inf");
        EXPECT_EQ(format(std::nan("")), "nan");
        // The sign of a NaN is dropped, unlike that of an infinity.
        EXPECT_EQ(format(-std::nan("")), "nan");
    }
}

TEST(NumberText, ParseNumber) {
    // The sign covers the number and its fraction together: "-1 \xBC" is -(1 + 0.25). Reading
    // stops at the first character that does not fit, so "1e" is 1 and "0x10" is 0. The word "inf"
    // is not a number here, though an overflowing "1e999" gives infinity.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"3\xBD", 3.5},
        {"-1 \xBC", -1.25},
        {"+2\xBE", 2.75},
        {"\xBD", 0.5},
        {"12 \xBC more", 12.25},
        {"2.5", 2.5},
        {" -1.5e2x", -150.0},
        {".5", 0.5},
        {"7.", 7.0},
        {"1e", 1.0},
        {"0.1", 0.1},
        {"0x10", 0.0},
        {"inf", 0.0},
        {"abc", 0.0},
        {"-", 0.0},
        {"", 0.0},
        {"1e-999", 0.0},
        {"1e999", HUGE_VAL},
        {"-1e999", -HUGE_VAL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseNumber(c.text), c.value) << c.text;
}

TEST(NumberText, ParseNumberReportsBadFractionText) {
    MessageRecorder recorder;
    EXPECT_EQ(parseNumber("1x\xBD"), 0.0);
    EXPECT_EQ(parseNumber("-1.5\xBC"), 0.0);
    // The reported text starts after the sign, so "-1.5\xBC" appears as "1.5\xBC".
    EXPECT_EQ(recorder.texts(),
              (std::vector<std::string>{"Poorly formatted floating point value: 1x\xBD",
                                        "Poorly formatted floating point value: 1.5\xBC"}));
}

TEST(NumberText, ParseDecimal) {
    // Stricter than parseNumber: no exponent and no leading space, so "1e5" stops at 1 and " 3"
    // gives 0.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12.5", 12.5}, {"-3", -3.0}, {"+4", 4.0},    {"7.", 7.0}, {".25", 0.25},
        {"0.1", 0.1},   {"1e5", 1.0}, {"2.5.1", 2.5}, {" 3", 0.0}, {"-", 0.0},
        {".", 0.0},     {"abc", 0.0}, {"", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseDecimal(c.text), c.value) << c.text;
}

TEST(NumberText, ParseInteger) {
    // Values wrap at 32 bits instead of being refused: 4294967297 is 2^32 + 1 and gives 1, and
    // 2147483648 is 2^31 and gives INT_MIN.
    const struct {
        const char* text;
        int value;
        const char* rest; // null: no number
    } cases[] = {
        {"  42abc", 42, "abc"},      {"-17", -17, ""},
        {"+5 x", 5, " x"},           {"\t0", 0, ""},
        {"2147483648", INT_MIN, ""}, {"-2147483648", INT_MIN, ""},
        {"4294967297", 1, ""},       {"x1", 0, nullptr},
        {"- 1", 0, nullptr},         {"", 0, nullptr},
    };
    for (const auto& c : cases) {
        // No row expects 99, so finding it again proves that a failed parse leaves the output
        // alone.
        int value = 99;
        const char* end = parseInteger(c.text, value);
        if (!c.rest) {
            EXPECT_EQ(end, nullptr) << c.text;
            EXPECT_EQ(value, 99) << c.text;
            continue;
        }
        ASSERT_NE(end, nullptr) << c.text;
        EXPECT_STREQ(end, c.rest) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        int same = 0;
        // This compares addresses, not text: both functions must stop at the very same byte.
        EXPECT_EQ(parseSignedInteger(c.text, same), end);
        EXPECT_EQ(same, c.value);
    }
}

TEST(NumberText, FractionCharsAndBackslashes) {
    EXPECT_TRUE(isFractionChar('\xBC'));
    EXPECT_TRUE(isFractionChar('\xBD'));
    EXPECT_TRUE(isFractionChar('\xBE'));
    // The neighbours on both sides of the three accepted bytes pin the ends of the range.
    EXPECT_FALSE(isFractionChar('\xBB'));
    EXPECT_FALSE(isFractionChar('\xBF'));
    EXPECT_FALSE(isFractionChar('4'));

    std::string path = "data/sheets\\a/b.cds";
    toBackslashes(path);
    EXPECT_EQ(path, "data\\sheets\\a\\b.cds");
}
