#pragma once
// Dice: the program's random numbers, the keep-best roller of formulas and
// the roll records from which the die roller draws what was rolled.

#include <cstdint>
#include <vector>

// One rolled die, dealt card or boundary between two ";"-separated rolls.
struct DieRollRecord {
    int32_t sides = 0;  // faces, or the deck size of a card; -1 for a boundary
    int32_t offset = 0; // added to the 1-based face: -1 counts from 0, -2 the -1/0/+1 die
    int32_t value = 0;  // the face as rolled, offset included
    bool isCard = false;
    int32_t x = -1; // place and size in the dice display, set when laid out
    int32_t y = -1;
    int32_t width = 0;
    int32_t height = 0;
};

using DieRollList = std::vector<DieRollRecord>;

// A uniform number from 0 to 2147483646. The generator is seeded from the
// clock on first use unless seeded before.
int32_t randomNumber();
void seedRandomNumbers(uint32_t seed);

void addDieRollRecord(DieRollList& list, int32_t sides, int32_t offset, int32_t value, bool isCard);
void addDieRollBoundary(DieRollList& list);

// More dice than this are never rolled at once: they would only exhaust
// memory or hang the program.
constexpr int32_t kMaxDiceRolled = 1000000;

// Rolls dice of the given sides (each the random number modulo sides, plus
// offset, plus 1) and sums the kept highest ones. With a list, every die is
// recorded from highest to lowest, equal dice in rolling order. 0 when dice
// or sides is below 1 or kept is not above 0. dice must not exceed
// kMaxDiceRolled.
int32_t rollDiceKeepBest(int32_t kept, int32_t dice, int32_t sides, int32_t offset,
                         DieRollList* list);
