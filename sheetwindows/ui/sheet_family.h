#pragma once
// The windows of one open sheet: the sheet window, its dialog windows and its
// list, notes and details windows. Each finds the sheet through its window
// data; the sheet window owns the sheet.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct CharacterSheet;
struct SheetDialogRecord;
struct SheetListRecord;

// The dialog manager's extra bytes, then the sheet and the index of the
// dialog or list the window shows, each in a pointer-sized slot.
constexpr int kFamilySheetSlot = 32;
constexpr int kFamilyIndexSlot = kFamilySheetSlot + static_cast<int>(sizeof(LONG_PTR));
constexpr int kFamilyWindowExtra = kFamilyIndexSlot + static_cast<int>(sizeof(LONG_PTR));
static_assert(kFamilySheetSlot >= DLGWINDOWEXTRA);

// Every window of the family can be moved, sized and minimized, never
// maximized.
constexpr DWORD kFamilyWindowStyle =
    WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;

constexpr const char* kSheetWindowClass = "MdiCharsheetChild";
constexpr const char* kDialogWindowClass = "VornDlgClass";

void setWindowSheet(HWND window, CharacterSheet* sheet);
// The sheet of a family window; null when it has none or the record is not
// a live sheet.
CharacterSheet* getWindowSheet(HWND window);
void setWindowIndex(HWND window, int index);
int getWindowIndex(HWND window);
// The sheet and the dialog (or list) the window shows; null without a sheet.
CharacterSheet* getWindowDialog(HWND window, SheetDialogRecord*& dialog);
CharacterSheet* getWindowList(HWND window, SheetListRecord*& list);

// Sends the refresh-title message to every open window of the family.
void refreshSheetTitles(CharacterSheet& sheet);

// Where a new family window of that size goes: the saved position when it
// lies well inside the MDI client, else the system's default. A window never
// placed (x of -1) takes a free spot beside the family's open windows, unless
// windows may overlap.
POINT placeFamilyWindow(CharacterSheet& sheet, int x, int y, int width, int height);

// Moves the family's shown windows up and to the left until none overlaps,
// and widens the list and notes windows into the space left.
void packSheetWindows(const CharacterSheet& sheet);

// Restores the window, pulls it back inside the MDI client and raises it.
void bringFamilyWindowUp(HWND window);

// The notes and details windows offer the shortcuts of the sheet's first
// dialog while active; when no window of the program follows them, the
// main shortcuts come back.
void showFamilyShortcuts(CharacterSheet& sheet, bool activated, LPARAM nowActive);

// The notes and details windows show the tip on writing notes, with its
// help topic, while active.
void selectNotesTip();

// Minimizes the family behind the sheet window or restores it with it.
void followSheetWindowSize(CharacterSheet& sheet, HWND sheetWindow, WPARAM sizeType);

// Creates a window of the family in the MDI client; creationParameter
// reaches its creation as familyCreationParameter.
HWND createFamilyWindow(const char* className, const std::string& caption, POINT place, SIZE size,
                        void* creationParameter);
void* familyCreationParameter(LPARAM createLParam);

// The move message of a family window: the new place is kept (unless the
// window is minimized), then the MDI child default.
LRESULT moveFamilyWindow(HWND window, int16_t& x, int16_t& y, WPARAM wParam, LPARAM lParam);

// The open windows of the family other than the sheet window: dialog
// windows, list windows, the notes and the details window.
std::vector<HWND> otherFamilyWindows(const CharacterSheet& sheet);
