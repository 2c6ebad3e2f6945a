/*
 * Draws random numbers from one engine shared by the whole program and turns them into dice and
 * roll records. Seeding and rolling both go through generator(), so a seed fixes the numbers that
 * follow it. Records are appended in call order.
 */
#include "core/dice.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>

namespace {

std::mt19937& generator() {
    static std::mt19937 engine(
        static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    return engine;
}

} // namespace

int32_t randomNumber() {
    // The remainder is at most 2147483646, so the cast never turns negative and a further
    // remainder by a die's sides stays at 0 or above.
    return static_cast<int32_t>(generator()() % 2147483647u);
}

void seedRandomNumbers(uint32_t seed) {
    generator().seed(seed);
}

void addDieRollRecord(DieRollList& list, int32_t sides, int32_t offset, int32_t value,
                      bool isCard) {
    DieRollRecord record;
    record.sides = sides;
    record.offset = offset;
    record.value = value;
    record.isCard = isCard;
    list.push_back(record);
}

void addDieRollBoundary(DieRollList& list) {
    DieRollRecord boundary;
    boundary.sides = -1;
    boundary.x = 0;
    boundary.y = 0;
    list.push_back(boundary);
}

int32_t rollDiceKeepBest(int32_t kept, int32_t dice, int32_t sides, int32_t offset,
                         DieRollList* list) {
    if (dice < 1 || sides < 1)
        return 0;
    std::vector<int32_t> rolled(static_cast<std::size_t>(dice));
    for (int32_t& die : rolled)
        die = randomNumber() % sides + offset + 1;
    // Stable, so that equal dice keep the order they were rolled in.
    std::stable_sort(rolled.begin(), rolled.end(), std::greater<int32_t>());
    // Unsigned, so that a large sum wraps. Keeping 3 of the dice 2, 6, 3, 5 sorts them to 6, 5, 3,
    // 2 and gives 14.
    uint32_t sum = 0;
    for (int32_t i = 0; i < std::min(kept, dice); ++i)
        sum += static_cast<uint32_t>(rolled[static_cast<std::size_t>(i)]);
    if (list)
        for (int32_t die : rolled)
            addDieRollRecord(*list, sides, offset, die, false);
    return static_cast<int32_t>(sum);
}
