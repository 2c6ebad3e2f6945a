#pragma once
// The user-defined dialogs of a sheet and their controls. Dialog records live
// inline in the sheet; items are a chain owned by their dialog. Window
// handles, fonts, brushes and skin pictures are run-time fields that the
// window code fills and releases; they are never owned here.

#include "sheet/item_text.h"
#include "sheet/picture_record.h"
#include "sheet/sheet_list_record.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CharacterSheet;
struct ExprSymbol;
struct SheetDialogRecord;

// Item kinds are the keyword ids of the sheet format.
enum DialogItemKind : int32_t {
    kDlgItemList = 13,
    kDlgItemFormula = 17,
    kDlgItemText = 29,
    kDlgItemCheckbox = 30,
    kDlgItemEditText = 31,
    kDlgItemGroupBox = 32,
    kDlgItemEditVar = 36,
    kDlgItemComboBox = 54,
    kDlgItemPicture = 84,
    kDlgItemButton = 155,
    kDlgItemDispBm = 157,
};

bool isDialogItemKind(int32_t kind);

// Alignments are the keyword ids "left", "right", "center".
enum DialogItemAlignment : int32_t {
    kAlignLeft = 33,
    kAlignRight = 34,
    kAlignCenter = 35,
};

enum DialogItemFlag : uint32_t {
    kDlgItemEdited = 0x1,
    kDlgItemSelected = 0x2,
    kDlgItemForceConst = 0x4,
    kDlgItemNumbered = 0x8,
    kDlgItemSorted = 0x10,
    kDlgItemShowsDefaultFont = 0x20,
    kDlgItemMultiLine = 0x40,
    kDlgItemNoBorder = 0x80,
    kDlgItemScriptRunning = 0x100,
    kDlgItemTransparent = 0x200,
    kDlgItemBackColor = 0x400,
};

// The most pictures a "dispbm" item holds (its count is a 16-bit number).
constexpr int kMaxDispBmPictures = 32767;

struct DialogItem {
    DialogItem() = default;
    ~DialogItem();
    DialogItem(const DialogItem&) = delete;
    DialogItem& operator=(const DialogItem&) = delete;

    std::unique_ptr<DialogItem> next;
    SheetDialogRecord* dialog = nullptr; // not owned
    CharacterSheet* sheet = nullptr;     // not owned
    int16_t dialogIndex = 0;
    int32_t kind = 0;
    int32_t alignment = kAlignLeft;
    void* window = nullptr;    // control handle, not owned
    void* savedProc = nullptr; // window procedure, not owned
    int16_t checkState = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;
    int32_t index = 0;
    uint32_t itemFlags = 0;
    ItemText name;
    ItemText text;
    ItemText defaultText;
    ExprSymbol* variable = nullptr; // owned by the sheet's table
    ItemText checkExp;
    ItemText checkMsg;
    ItemText script;
    int16_t fontIndex = 0;
    ItemText fontExp;
    int32_t effectiveFont = 0;
    uint32_t backColor = 0;
    void* backBrush = nullptr; // not owned

    // Kind data.
    std::unique_ptr<SheetListRecord> list; // "list"
    int32_t selectionStart = 0;            // "edittext", "editvar"
    int32_t selectionEnd = 0;
    ItemText displayFormat; // "editvar"
    ItemText inputFormula;  // "editvar"
    ItemText comboEntries;  // "combobox": label;value;label;value
    int32_t selectedEntry = 0;
    PictureRecord picture;                 // "picture"
    ItemText bitmapFile;                   // "button"
    ItemText pressedBitmapFile;            // "button"
    void* bitmapPicture = nullptr;         // skin picture, not owned
    void* pressedPicture = nullptr;        // skin picture, not owned
    std::vector<std::string> pictureNames; // "dispbm"
    std::vector<void*> pictures;           // "dispbm" skin pictures, not owned
    std::string namedPictureName;          // "dispbm": the picture its value names
    void* namedPicture = nullptr;          // its skin picture, not owned

    bool hasFlag(DialogItemFlag flag) const { return (itemFlags & flag) != 0; }
};

// A font of a dialog and the two fonts made from it while a window shows it.
struct DialogFontEntry {
    FontSpec spec;
    void* normalFont = nullptr;  // not owned
    void* defaultFont = nullptr; // not owned
};

enum SheetDialogFlag : uint32_t {
    kDialogWindowOpen = 1u << 0,
    kDialogReadOrAdded = 1u << 1,
    kDialogBackColor = 1u << 2,
};

constexpr int kDialogNameSize = 32;
// The font list's count is a 16-bit number.
constexpr int kMaxDialogFonts = 32767;

struct SheetDialogRecord {
    uint32_t flags = 0;
    int32_t designMode = 0;
    CharacterSheet* sheet = nullptr; // not owned
    void* window = nullptr;          // not owned
    int16_t x = -1;
    int16_t y = -1;
    int32_t outerWidth = 0;
    int32_t outerHeight = 0;
    std::string name;
    ItemText help;
    std::string menuChar;
    DialogFontEntry font;
    int16_t clientWidth = 0;
    int16_t clientHeight = 0;
    std::vector<DialogFontEntry> fontList;
    uint16_t charWidth = 0;
    uint16_t charHeight = 0;
    void* focusControl = nullptr; // not owned
    int32_t designState = 0;
    std::unique_ptr<DialogItem> firstItem;
    ItemText checkExp;
    ItemText checkMsg;
    ItemText defCheckExp;
    ItemText defCheckMsg;
    ItemText skinFile;
    void* skinPicture = nullptr; // not owned
    uint32_t backColor = 0;
    void* backBrush = nullptr; // not owned

    int16_t fontCount() const { return static_cast<int16_t>(fontList.size()); }
};
