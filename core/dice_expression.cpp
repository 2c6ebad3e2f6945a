/*
 * Evaluates a die-roll text in a single pass from left to right, rolling dice as it meets them.
 * evaluate() reads a term, then applies each operator to the value so far and the next term,
 * without precedence. Picks, repetitions and semicolons write to the result text on the way, and
 * the last value is written at the end. A position in the text is the parser's only reading state,
 * while the dice allowance is shared with the nested evaluators of repetitions. A false return
 * means a message has been shown and stops every level.
 */
#include "core/dice_expression.h"

#include "core/host.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace {

constexpr int32_t kMaxDieNumber = 32767;
constexpr int32_t kMaxDiceKeptFrom = 1000;
constexpr int32_t kMaxChooseRange = 1000;
constexpr unsigned kWarning = kMessageOk | kMessageExclamation;

// The defaults are what a bare "d" rolls: six faces counted from 1.
struct DieSize {
    int32_t sides = 6;
    int32_t offset = 0;
};

// Adds without the undefined behaviour of signed overflow: results wrap.
int32_t wrap(int64_t value) {
    // Keeps the low 32 bits, so 2147483647 + 1 becomes -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

class DiceEvaluator {
  public:
    DiceEvaluator(std::string_view text, std::string& result, DieRollList* list, int64_t& diceLeft)
        : text_(text), result_(result), list_(list), diceLeft_(diceLeft) {}

    bool evaluate();

  private:
    char peek(std::size_t ahead = 0) const {
        // The end of the text reads as a zero character, which matches no operator or digit, so
        // callers need no length check.
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }
    bool atDigit() const { return std::isdigit(static_cast<unsigned char>(peek())) != 0; }
    bool readNumber(int32_t& number);
    bool readDieSize(DieSize& size);
    bool readTerm(int32_t& value);
    bool rollDice(int32_t count, DieSize size, int32_t& value);
    bool takeDice(int32_t count);
    bool choose(int32_t count, DieSize size, bool isCard, int64_t* sum, bool writeText);
    bool repeat(int32_t times);
    bool dealOrPick(bool isCard, int32_t count, int32_t& value, bool& finished);

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string& result_;
    DieRollList* list_;
    // A reference, so that dice rolled by a nested evaluator also count against the outer one.
    int64_t& diceLeft_;
};

// Without a digit this succeeds with 0, which lets callers treat a missing count as 0. The value
// is held at 32768 once it passes the limit, so a long run of digits is consumed without overflow
// and then refused.
bool DiceEvaluator::readNumber(int32_t& number) {
    int64_t value = 0;
    while (atDigit()) {
        value = std::min<int64_t>(value * 10 + (peek() - '0'), int64_t{kMaxDieNumber} + 1);
        ++pos_;
    }
    if (value > kMaxDieNumber) {
        showMessageCaption(nullptr, "Number Too Large", kWarning,
                           "Die values cannot be greater than 32767.");
        return false;
    }
    number = static_cast<int32_t>(value);
    return true;
}

// Sides come out at 1 or more on success, because a number is read here only when it starts with a
// digit other than zero. The rolls rely on that when they take a remainder by sides.
bool DiceEvaluator::readDieSize(DieSize& size) {
    size = DieSize{};
    if (peek() == 'f' || peek() == 'F') {
        ++pos_;
        // Three faces with offset -2: the remainder 0, 1 or 2, minus 2, plus 1, gives -1, 0 or +1.
        size = {3, -2};
        return true;
    }
    // A leading zero makes the die count from 0. "06" has six faces from 0 to 5, while zeros alone
    // stand for a power of ten: "0" gives 0 to 9 and "00" gives 0 to 99. Five zeros make 100000,
    // which is over the limit.
    if (peek() == '0') {
        int zeros = 0;
        while (peek() == '0') {
            ++zeros;
            ++pos_;
        }
        if (atDigit()) {
            size.offset = -1;
            return readNumber(size.sides);
        }
        int64_t sides = 1;
        for (int i = 0; i < zeros && sides <= kMaxDieNumber; ++i)
            sides *= 10;
        if (sides > kMaxDieNumber) {
            showMessageCaption(nullptr, "Number Too Large", kWarning,
                               "Die values cannot be greater than 32767.");
            return false;
        }
        size = {static_cast<int32_t>(sides), -1};
        return true;
    }
    if (!atDigit())
        return true;
    if (!readNumber(size.sides))
        return false;
    // A one-sided die becomes a die with the two faces 0 and 1.
    if (size.sides == 1)
        size = {2, -1};
    return true;
}

// Counts the dice against what one evaluation may roll, repetitions included.
bool DiceEvaluator::takeDice(int32_t count) {
    diceLeft_ -= count;
    if (diceLeft_ >= 0)
        return true;
    showMessageCaption(nullptr, "Too Many Dice", kWarning, "More than %d dice may not be rolled.",
                       kMaxDiceRolled);
    return false;
}

// Rolls count dice and either sums them or, after "!" or "~", counts the hits. "10d6!5" gives the
// number of dice showing 5 or more, "10d6~5" the number showing exactly 5.
bool DiceEvaluator::rollDice(int32_t count, DieSize size, int32_t& value) {
    // A missing count arrives as 0, so "d6" rolls one die, and so does "0d6".
    if (count == 0)
        count = 1;
    int mode = 0; // 0 sum, 1 count at least, 2 count exactly
    int32_t target = 0;
    if (peek() == '!' || peek() == '~') {
        mode = peek() == '!' ? 1 : 2;
        ++pos_;
        if (!readNumber(target))
            return false;
    }
    if (!takeDice(count))
        return false;
    int64_t total = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t die = randomNumber() % size.sides + size.offset + 1;
        if (list_)
            addDieRollRecord(*list_, size.sides, size.offset, die, false);
        if (mode == 0)
            total += die;
        else if (mode == 1 ? die >= target : die == target)
            ++total;
    }
    value = wrap(total);
    return true;
}

// A refused choice is shown and chooses nothing; only too many dice fail.
bool DiceEvaluator::choose(int32_t count, DieSize size, bool isCard, int64_t* sum, bool writeText) {
    int32_t range = size.sides;
    if (range > kMaxChooseRange) {
        showMessageCaption(
            nullptr, "Range Too Large", kWarning,
            "The choose specification %dc%d is illegal. The limit on the range is 1000.", count,
            range);
        return true;
    }
    if (count > range) {
        showMessageCaption(nullptr, "Inconsistent Values", kWarning,
                           "The choose specification %dc%d is illegal. The number to choose is "
                           "greater than the range.",
                           count, range);
        return true;
    }
    // The count can be negative when it comes from a calculation. It must not be subtracted then,
    // as that would add to the allowance; the loop below simply draws nothing.
    if (count > 0 && !takeDice(count))
        return false;
    std::vector<int32_t> pool;
    for (int32_t face = 1; face <= range; ++face)
        pool.push_back(face);
    for (int32_t i = 0; i < count; ++i) {
        // Draws without replacement: each pick leaves the pool, so no face comes twice. The pool
        // cannot run empty, since count is at most range. From 1, 2, 3 an index of 1 picks 2 and
        // leaves 1, 3.
        std::size_t index = static_cast<std::size_t>(randomNumber()) % pool.size();
        int32_t pick = pool[index] + size.offset;
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
        if (list_)
            addDieRollRecord(*list_, range, size.offset, pick, isCard);
        if (sum)
            *sum += pick;
        if (writeText) {
            if (i > 0)
                result_ += ',';
            result_ += formatPick(pick, range, size.offset, isCard);
        }
    }
    return true;
}

// Reads a plain number, "a:bdS" (total the best a of b dice), "adS" (roll) or "acS" (choose and
// add up). An empty term is 0.
bool DiceEvaluator::readTerm(int32_t& value) {
    int32_t a = 0;
    if (!readNumber(a))
        return false;
    char next = peek();
    if (next == ':') {
        ++pos_;
        int32_t b = 0;
        if (!readNumber(b))
            return false;
        if (peek() != 'd' && peek() != 'D') {
            showMessageCaption(nullptr, "Illegal Die Specification", kWarning,
                               "Die size missing after dice to total and dice to roll.");
            return false;
        }
        ++pos_;
        DieSize size;
        if (!readDieSize(size))
            return false;
        if (b > kMaxDiceKeptFrom) {
            showMessageCaption(nullptr, "Too Many Dice", kWarning,
                               "More than 1000 dice may not be rolled.");
            return false;
        }
        if (b < a) {
            showMessageCaption(nullptr, "Illegal Die Specification", kWarning,
                               "Number of dice to total is greater than dice rolled.");
            return false;
        }
        if (!takeDice(b))
            return false;
        // The limit of 1000 above keeps b well within what the roller accepts. For "3:4d6", a is 3
        // and b is 4.
        value = rollDiceKeepBest(a, b, size.sides, size.offset, list_);
        return true;
    }
    if (next == 'd' || next == 'D' || next == 'c' || next == 'C') {
        ++pos_;
        DieSize size;
        if (!readDieSize(size))
            return false;
        if (next == 'd' || next == 'D')
            return rollDice(a, size, value);
        int64_t sum = 0;
        // A refused choice leaves the sum at 0, and the evaluation goes on with that value.
        if (!choose(a == 0 ? 1 : a, size, false, &sum, false))
            return false;
        value = wrap(sum);
        return true;
    }
    value = a;
    return true;
}

// Evaluates the text after "*" afresh each time and joins the results with commas. "3*2d6" takes 3
// for the repetitions and 6 for the dice from the allowance. With times at 0 or below nothing is
// written.
bool DiceEvaluator::repeat(int32_t times) {
    // Each repetition counts as a die, so that nested repetitions stay bounded.
    if (times > 0 && !takeDice(times))
        return false;
    std::string_view rest = text_.substr(pos_);
    for (int32_t i = 0; i < times; ++i) {
        std::string once;
        DiceEvaluator inner(rest, once, list_, diceLeft_);
        if (!inner.evaluate())
            return false;
        if (i > 0)
            result_ += ',';
        result_ += once;
    }
    return true;
}

// Writes the picks into the result as text, so they never become a value. The next term, if any,
// starts a new value, and the semicolon before it may be left out.
bool DiceEvaluator::dealOrPick(bool isCard, int32_t count, int32_t& value, bool& finished) {
    DieSize size;
    if (!readDieSize(size))
        return false;
    if (!choose(count, size, isCard, nullptr, true))
        return false;
    if (pos_ >= text_.size()) {
        // Tells evaluate() to stop without writing a value, because "5p52" ends with its cards.
        finished = true;
        return true;
    }
    if (peek() == ';')
        ++pos_;
    result_ += "; ";
    if (list_)
        addDieRollBoundary(*list_);
    return readTerm(value);
}

bool DiceEvaluator::evaluate() {
    int32_t value = 0;
    if (!readTerm(value))
        return false;
    for (;;) {
        char c = peek();
        if (c == '\0')
            break;
        ++pos_;
        if (c == ';') {
            // A semicolon closes one roll: its value is written and the next term replaces it.
            result_ += std::to_string(value) + "; ";
            if (list_)
                addDieRollBoundary(*list_);
            if (!readTerm(value))
                return false;
            continue;
        }
        // The value so far is the repeat count, so "1+2*d6" rolls d6 three times. The repetitions
        // consume the rest of the text, hence the return.
        if (c == '*')
            return repeat(value);
        if (c == 'p' || c == 'P' || c == 'u' || c == 'U') {
            bool finished = false;
            if (!dealOrPick(c == 'p' || c == 'P', value, value, finished))
                return false;
            if (finished)
                return true;
            continue;
        }
        int op = 0;
        switch (c) {
        case '+':
        case '-':
        case 'x':
        case 'X':
        case '=':
        case '#':
            op = c == 'X' ? 'x' : c;
            break;
        case '<':
            // Two-character operators are folded into one code: "<>" means the same as "#", "<="
            // becomes l and ">=" becomes g. The second character is skipped only when it belongs
            // to the operator.
            op = peek() == '>' ? '#' : peek() == '=' ? 'l' : '<';
            if (op != '<')
                ++pos_;
            break;
        case '>':
            op = peek() == '=' ? 'g' : '>';
            if (op != '>')
                ++pos_;
            break;
        default:
            break;
        }
        if (op == 0)
            break; // the rest of the text is ignored
        int32_t right = 0;
        if (!readTerm(right))
            return false;
        // Widened first, so that the product of two 32-bit values is exact before it wraps. Since
        // operators apply in reading order, "2+3x4" gives 20. Comparisons give 1 or 0.
        int64_t a = value;
        int64_t b = right;
        switch (op) {
        case '+':
            value = wrap(a + b);
            break;
        case '-':
            value = wrap(a - b);
            break;
        case 'x':
            value = wrap(a * b);
            break;
        case '=':
            value = a == b;
            break;
        case '#':
            value = a != b;
            break;
        case '<':
            value = a < b;
            break;
        case 'l':
            value = a <= b;
            break;
        case '>':
            value = a > b;
            break;
        default:
            value = a >= b;
            break;
        }
    }
    result_ += std::to_string(value);
    return true;
}

} // namespace

// The evaluator only views the stripped text, so text must outlive it. One allowance is set up
// here for the whole evaluation.
int rollDiceExpression(const std::string& rollText, std::string& result, DieRollList* list) {
    std::string text;
    for (char c : rollText)
        if (c != ' ')
            text += c;
    result.clear();
    int64_t diceLeft = kMaxDiceRolled;
    DiceEvaluator evaluator(text, result, list, diceLeft);
    return evaluator.evaluate() ? 1 : 0;
}

std::string formatPick(int32_t pick, int32_t range, int32_t offset, bool isCard) {
    if (!isCard) {
        if (offset == -2 && pick >= -1 && pick <= 1)
            return std::string(1, "-0+"[pick + 1]);
        return std::to_string(pick);
    }
    static const char* const kRanks[] = {"2", "3",  "4", "5", "6", "7", "8",
                                         "9", "10", "J", "Q", "K", "A"};
    int32_t deck = std::min(range, 54);
    // Takes the offset back out to get the card's position in the deck, counted from 1.
    int32_t n = pick - offset;
    if (deck < 1 || n < 1)
        return "J";
    // Counted from 1, so that a pick beyond the deck never lands on card 0.
    if (n > deck)
        n = (n - 1) % deck + 1;
    // Cards that do not divide into four suits come last. A deck of 54 has 13 per suit and two
    // extras, J1 and J2; a deck of 53 has a single J. Below four cards perSuit is 0, but every
    // card then returns here, before the divisions by perSuit.
    int32_t extra = deck % 4;
    int32_t perSuit = (deck - extra) / 4;
    if (n > 4 * perSuit)
        return extra <= 1 ? std::string("J") : "J" + std::to_string(n - 4 * perSuit);
    // Smaller decks drop the low ranks: with 32 cards perSuit is 8, so each suit starts at index
    // 5, the 7. In a deck of 52, card 35 has rank index 8 and suit index 2, which gives 10H.
    return std::string(kRanks[(n - 1) % perSuit + 13 - perSuit]) + "SCHD"[(n - 1) / perSuit];
}
