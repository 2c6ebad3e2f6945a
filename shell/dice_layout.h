#pragma once
// What the die roller's display draws, worked out without a window: where
// the dice of a roll sit, the corners of their outlines, the pips of a
// six-sided die, the name of a die's picture, the card's rank and suit, the
// BODY total and the sound a roll makes.

#include "core/dice.h"

#include <string>
#include <vector>

struct DicePoint {
    int x = 0;
    int y = 0;
    bool operator==(const DicePoint&) const = default;
};

struct DiceRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

constexpr int kDiceMargin = 8; // between dice and from the display's edge

// Places the measured records (width and height set; a boundary measures 0
// by 0 and starts a new row) in rows from the top left, then centres the
// block in the area above textTop. A block taller than the area starts 8
// pixels from the top.
void layoutDice(DieRollList& records, const DiceRect& area, int textTop);

// The size of a die whose label measures textWidth by textHeight: grown by
// seven eighths, as wide as the larger of the two when outlines are drawn.
DicePoint dieBoxSize(int textWidth, int textHeight, bool drawOutlines);

// The corners of a regular polygon in a box: corner 0 at the top, going
// clockwise; three corners make a triangle standing on the box's bottom.
std::vector<DicePoint> polygonCorners(int corners, const DiceRect& box);

// The pips of a six-sided die: (column, row) on a 3 by 3 grid; none for
// values outside 1 to 6.
std::vector<DicePoint> d6Pips(int value);

// The file name (without ".jpg") of the picture of a die's face.
std::string dieBitmapName(const DieRollRecord& record);

// A card's label cut into its rank and suit letter (0 for jokers).
struct CardLabel {
    std::string rank;
    char suit = 0;
};
CardLabel cardLabel(const std::string& pickText);

// Over the ordinary six-sided dice: a 1 counts 0, a 6 counts 2, any other 1.
// anyDie tells whether there was such a die.
int bodyTotal(const DieRollList& records, bool& anyDie);

// Whether every die of the roll is of one kind; that kind when it is.
struct DieKind {
    int32_t sides = 0;
    int32_t offset = 0;
    bool isCard = false;
};
bool commonDieKind(const DieRollList& records, DieKind& kind);

// The sound file (under "dice/") that a roll plays.
std::string rollSoundFile(const DieRollList& records);
