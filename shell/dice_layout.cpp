/*
 * Works out the geometry, names and totals behind the die roller's display from the roll's records
 * alone. Sizes have to be set in the records before layoutDice gives them their places; the other
 * functions can be called in any order. Coordinates are whole pixels with y growing downwards.
 */
#include "shell/dice_layout.h"

#include "core/dice_expression.h"

#include <algorithm>
#include <cctype>
#include <cmath>

void layoutDice(DieRollList& records, const DiceRect& area, int textTop) {
    const int startX = area.left + kDiceMargin;
    const int startY = area.top + kDiceMargin;
    int x = startX;
    int y = startY;
    int rowHeight = 0;
    int maxRight = startX;
    int maxBottom = startY;
    // The first pass fills rows from the top left and notes how far the block reaches. With the
    // area from 0 to 100 and dice 30 wide, two stand at 8 and 46; a third at 84 would end at 114,
    // so it wraps.
    for (DieRollRecord& record : records) {
        bool boundary = record.width == 0 || record.height == 0;
        if (boundary || x + record.width > area.right) {
            x = kDiceMargin;
            y += rowHeight + kDiceMargin;
            rowHeight = 0;
        }
        record.x = x;
        record.y = y;
        maxRight = std::max(maxRight, x + record.width);
        maxBottom = std::max(maxBottom, y + record.height);
        if (record.width > 0) {
            x += record.width + kDiceMargin;
            rowHeight = std::max(rowHeight, record.height);
        }
    }
    // Those two dice make a block 68 wide, so shiftX is 16 - 8 = 8: they move to 16 and 54,
    // leaving 16 pixels on either side.
    int blockWidth = maxRight - startX;
    int blockHeight = maxBottom - startY;
    int shiftX = (area.right - area.left - blockWidth) / 2 - startX;
    int shiftY = (textTop - area.top - blockHeight) / 2 - startY;
    // The replacement works out to 0, since startY is area.top plus the margin, so the rows keep
    // their height from the first pass.
    if (shiftY < area.top)
        shiftY = kDiceMargin - startY + area.top;
    for (DieRollRecord& record : records) {
        record.x += shiftX;
        record.y += shiftY;
    }
}

DicePoint dieBoxSize(int textWidth, int textHeight, bool drawOutlines) {
    if (!drawOutlines)
        return DicePoint{std::max(textWidth, textHeight), textHeight};
    // Whole-number division: a label 8 by 16 grows to 15 by 30, and the box becomes 30 by 30
    // because it is never narrower than high.
    int width = textWidth + textWidth * 7 / 8;
    int height = textHeight + textHeight * 7 / 8;
    return DicePoint{std::max(width, height), height};
}

std::vector<DicePoint> polygonCorners(int corners, const DiceRect& box) {
    int width = box.right - box.left;
    int height = box.bottom - box.top;
    int r = std::min(width, height) / 2;
    int cx = box.left + r;
    int cy = box.top + r;
    if (corners == 3) {
        // t is half the height of an equilateral triangle whose side is the box height. A box 30
        // high gives 26 / 2 = 13, so the tip is at 2 and the base at 28.
        int t = static_cast<int>(std::lround(height * 0.866)) / 2;
        return {{cx, cy - t}, {box.right, cy + t}, {box.left, cy + t}};
    }
    std::vector<DicePoint> points;
    for (int i = 0; i < corners; ++i) {
        // The quarter turn taken off puts corner 0 at the top. Four corners in a 30 by 30 box give
        // (15,0), (30,15), (15,30) and (0,15).
        double a = i * 6.2831852 / corners - 1.5707963;
        points.push_back({cx + static_cast<int>(std::lround(r * std::cos(a))),
                          cy + static_cast<int>(std::lround(r * std::sin(a)))});
    }
    return points;
}

std::vector<DicePoint> d6Pips(int value) {
    switch (value) {
    case 1:
        return {{1, 1}};
    case 2:
        return {{0, 2}, {2, 0}};
    case 3:
        return {{0, 0}, {1, 1}, {2, 2}};
    case 4:
        return {{0, 0}, {0, 2}, {2, 0}, {2, 2}};
    case 5:
        return {{0, 0}, {0, 2}, {1, 1}, {2, 0}, {2, 2}};
    case 6:
        return {{0, 0}, {0, 1}, {0, 2}, {2, 0}, {2, 1}, {2, 2}};
    default:
        return {};
    }
}

std::string dieBitmapName(const DieRollRecord& record) {
    // Cards and offset -2 must be sorted out first, as they would otherwise get a plain "d" name.
    // A six-sided die showing 4 gives "d6~4", or "d6+1~4" with offset 1; a negative offset brings
    // its own minus sign.
    if (record.isCard)
        return formatPick(record.value, record.sides, record.offset, true).substr(0, 16);
    if (record.offset == -2)
        return std::string("dF~") + formatPick(record.value, record.sides, record.offset, false);
    std::string name = "d" + std::to_string(record.sides);
    if (record.offset > 0)
        name += "+";
    if (record.offset != 0)
        name += std::to_string(record.offset);
    return name + "~" + std::to_string(record.value);
}

CardLabel cardLabel(const std::string& pickText) {
    CardLabel label{pickText, 0};
    // "10H" splits into "10" and 'H'. A label of one character, or one not ending in a letter,
    // stays whole with suit 0.
    if (pickText.size() > 1 && std::isalpha(static_cast<unsigned char>(pickText.back()))) {
        label.suit = pickText.back();
        label.rank.pop_back();
    }
    return label;
}

int bodyTotal(const DieRollList& records, bool& anyDie) {
    int total = 0;
    anyDie = false;
    for (const DieRollRecord& record : records) {
        if (record.sides != 6 || record.offset != 0 || record.isCard)
            continue;
        anyDie = true;
        total += record.value == 1 ? 0 : record.value == 6 ? 2 : 1;
    }
    return total;
}

bool commonDieKind(const DieRollList& records, DieKind& kind) {
    const DieRollRecord* first = nullptr;
    for (const DieRollRecord& record : records) {
        // Records with negative sides take no part in the comparison; if there are no others, the
        // roll has no common kind.
        if (record.sides < 0)
            continue;
        if (!first) {
            first = &record;
        } else if (record.sides != first->sides || record.offset != first->offset) {
            kind = DieKind{};
            return false;
        }
    }
    if (!first) {
        kind = DieKind{};
        return false;
    }
    kind = DieKind{first->sides, first->offset, first->isCard};
    return true;
}

std::string rollSoundFile(const DieRollList& records) {
    DieKind kind;
    if (commonDieKind(records, kind)) {
        if (kind.isCard)
            return "cards.wav";
        if (kind.sides == 2 && kind.offset == -1)
            return "coin.wav";
    }
    // Reached by mixed rolls and by common kinds other than cards and coins. An empty roll also
    // gets the single-die sound.
    size_t count = records.size();
    if (count <= 1)
        return "1die.wav";
    if (count == 2)
        return "2dice.wav";
    if (count == 3)
        return "3dice.wav";
    if (count <= 6)
        return "severaldice.wav";
    return "manyDice.wav";
}
