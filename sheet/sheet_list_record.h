#pragma once
// One item list of a sheet, or the list held by a list item of a sheet
// dialog. It owns its item chain, texts and alternate formats; its two
// variables belong to the sheet's symbol table.

#include "sheet/alt_format.h"
#include "sheet/item_record.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CharacterSheet;
struct ExprSymbol;

enum SheetListFlag : uint32_t {
    kListWindowOpen = 1u << 0,
    kListReadOrAdded = 1u << 1,
    kListEditDlgShift = 3,
    kListEditDlgMask = 7u << kListEditDlgShift,
    // Where a drag of the list's items stands: armed while the button is
    // held on a selected line, dragging once the mouse is captured.
    kListDragShift = 6,
    kListDragMask = 3u << kListDragShift,
    kListDragArmed = 1u << kListDragShift,
    kListDragging = 2u << kListDragShift,
};

// Fixed capacities of the list's name fields, terminator included.
constexpr int kListNameSize = 32;
constexpr int kListPromptSize = 200;
constexpr int kListMenuCharSize = 2;

// A font description: face, size-and-style word (low byte the point size,
// 0x100 bold, 0x200 italic, 0x400 underline, 0x800 strike-out), character
// set, pitch and family, colour (0 none). A size below 1 makes no font.
struct FontSpec {
    std::string face; // at most 31 characters
    int16_t sizeAndStyle = 0;
    int16_t charSet = 0;
    int16_t pitchAndFamily = 0;
    uint32_t color = 0;

    bool operator==(const FontSpec&) const = default;
};

constexpr int kFontFaceSize = 32;

// A list's bonus for the items of one category; amounts that return to 0
// keep their record while the sheet is open.
struct CategoryBonus {
    std::string category;
    double amount = 0.0;
};

struct SheetListRecord {
    uint32_t flags = 0;
    CharacterSheet* sheet = nullptr; // not owned
    std::string name;                // "list"
    ItemText help;
    std::string costPrompt;
    std::string levelPrompt;
    ItemText header;         // "listheader"
    std::string totalPrompt; // "listprompt"
    std::string menuChar;
    std::string category; // "catname"
    FontSpec font;
    // The window's place; a width of 0 means never placed, and a list
    // read without "loc" is written back without one.
    int16_t x = 0;
    int16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;
    std::unique_ptr<ItemRecord> firstItem;
    double total = 0.0;
    std::string varName;
    ExprSymbol* variable = nullptr; // owned by the sheet's table
    int16_t maxItems = 0;
    ItemText checkExp;
    ItemText checkMsg;
    ItemText changeExp;
    ExprSymbol* changeVariable = nullptr; // owned by the sheet's table
    ItemText defCheckMsg;
    ItemText format;
    AltFormatList altFormats;
    int32_t altFormat = 0;
    std::vector<CategoryBonus> categoryBonuses; // newest first
    // While a list window shows the list: the measures of its font.
    int16_t lineHeight = 0;
    int16_t charWidth = 0;

    int editDlg() const {
        return static_cast<int>((flags & kListEditDlgMask) >> kListEditDlgShift);
    }
    void setEditDlg(int mode) {
        flags = (flags & ~kListEditDlgMask) |
                ((static_cast<uint32_t>(mode) << kListEditDlgShift) & kListEditDlgMask);
    }
};
