#pragma once
// What the message dialog shows for a type word: its buttons, the default
// one, the icon, and where the button row goes.

#include <vector>

// Control id of the Help button of every dialog.
constexpr int kHelpButtonId = 99;

struct MessageButtons {
    std::vector<int> ids; // in row order, Help last when present
    int defaultId = 0;
};

// The buttons of the type word's set (OK, Cancel, Yes, No answer ids), with
// Help appended when the message carries a help context.
MessageButtons messageButtonsForType(unsigned type, bool withHelp);

enum class MessageIcon { Stop, Question, Exclamation, Information };

MessageIcon messageIconForType(unsigned type);

// How far the text grows past its control for a measured text height; a
// short text never shrinks the dialog.
int messageTextGrowth(int measuredHeight, int controlHeight);

// Space between neighbouring buttons of the row.
constexpr int kButtonGap = 16;

// Left edges of buttons of the given widths, laid out in one row centred in
// the client width.
std::vector<int> buttonRowLefts(const std::vector<int>& widths, int clientWidth);
