#include "core/expr/expr_code.h"

#include "core/expr/decoded_code.h"
#include "core/expr/opcodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> bytesOf(const ExprCode& code) {
    return {code.begin(), code.end()};
}

} // namespace

// The code keeps its bytes in one block it grows and moves itself: every edit
// the compilers and tests make is checked against a plain vector, across the
// growth of the block and with bytes inserted from the code itself.
TEST(ExprCode, EditsMatchAPlainVector) {
    std::mt19937 random(5);
    ExprCode code;
    std::vector<uint8_t> expected;
    for (int step = 0; step < 4000; ++step) {
        const auto byte = static_cast<uint8_t>(random());
        const std::size_t at = expected.empty() ? 0 : random() % (expected.size() + 1);
        switch (random() % 8) {
        case 0:
        case 1:
        case 2:
            code.push_back(byte);
            expected.push_back(byte);
            break;
        case 3: { // part of its own bytes again, at a random place
            const std::size_t from = at == 0 ? 0 : random() % at;
            const std::vector<uint8_t> part(expected.begin() + from, expected.begin() + at);
            code.insert(code.begin() + at, code.begin() + from, code.begin() + at);
            expected.insert(expected.begin() + at, part.begin(), part.end());
            break;
        }
        case 4: {
            const std::string text = "abc";
            code.insert(code.begin() + at, text.begin(), text.end());
            expected.insert(expected.begin() + at, text.begin(), text.end());
            break;
        }
        case 5:
            if (!expected.empty()) {
                const std::size_t last = at + (random() % (expected.size() - at + 1));
                code.erase(code.begin() + at, code.begin() + last);
                expected.erase(expected.begin() + at, expected.begin() + last);
            }
            break;
        case 6:
            code.resize(at / 2);
            expected.resize(at / 2);
            break;
        default:
            if (!expected.empty()) {
                code[at % expected.size()] = byte;
                expected[at % expected.size()] = byte;
            }
            break;
        }
        ASSERT_EQ(bytesOf(code), expected) << "step " << step;
        if (expected.size() > 300) {
            code.clear();
            expected.clear();
            EXPECT_TRUE(code.empty());
        }
    }
    code.assign(3, kOpEnd);
    EXPECT_EQ(code, (ExprCode{kOpEnd, kOpEnd, kOpEnd}));
}

// A copy shares the decoded form until one of them changes; a cleared code
// still runs, as the fault that empty code is.
TEST(ExprCode, CopiesShareTheDecodedFormUntilChanged) {
    ExprCode code{kOpInteger, 7, 0, 0, 0, kOpEnd};
    const std::shared_ptr<const DecodedCode> decoded = code.decoded();
    const ExprCode copy = code;
    EXPECT_EQ(copy.decoded(), decoded);
    ExprCode moved = std::move(code);
    EXPECT_EQ(moved.decoded(), decoded);
    moved[1] = 9;
    EXPECT_NE(moved.decoded(), copy.decoded());
    EXPECT_EQ(copy.decoded()->instructions()[0].number, 7);
    EXPECT_EQ(moved.decoded()->instructions()[0].number, 9);

    moved.clear();
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(moved.decoded()->instructions()[0].op, kStepFault);
}
