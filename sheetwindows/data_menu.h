#pragma once
// The captions of the Data menu: the sheet's dialogs and lists in the order
// the sheet keeps, each with one mnemonic.

#include <string>
#include <vector>

struct CharacterSheet;

struct DataMenuLine {
    bool separator = false;
    int command = 0;     // IDM_FIRST_DATA_DIALOG + dialog or IDM_FIRST_DATA_LIST + list
    std::string caption; // with "&" before the mnemonic
};

// The entries in menu order. Mnemonics are chosen from the last entry to the
// first: the entry's own menu character when its name holds it, else the
// first character no later entry took.
std::vector<DataMenuLine> dataMenuLines(const CharacterSheet& sheet);
