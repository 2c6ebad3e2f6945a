#pragma once
// Control ids of the shell's tool windows: the die roller, the name finder,
// the tips window and the rest (read by the resource compiler too).

// Die Roller and its options.
#define IDC_DIE_DELETE 102
#define IDC_DIE_TEXT 104
#define IDC_DIE_COPY 105
#define IDC_DIE_RESULT 106
#define IDC_DIE_DISPLAY 107
#define IDC_DIE_OPTIONS 108
#define IDC_DIE_BUTTON_FIRST 111
#define IDC_DIE_SHOW_ROLLS 100
#define IDC_DIE_SHOW_BODY 101
#define IDC_DIE_DRAW_PIPS 102
#define IDC_DIE_USE_BITMAPS 103
#define IDC_DIE_FONT_SIZE 104
#define IDC_DIE_DRAW_DICE 105
#define IDC_DIE_ON_TOP 106
#define IDC_DIE_SOUNDS 107

// Help buttons of the tool windows.
#define IDC_TOOL_HELP 99

// Name Finder and its information and notes dialogs.
#define IDC_NAMES_FIND IDOK
#define IDC_NAMES_SECONDARY 101
#define IDC_NAMES_OPEN 102
#define IDC_NAMES_RANDOM 103
#define IDC_NAMES_LIST 107
#define IDC_NAMES_COPY 108
#define IDC_NAMES_INFO 109
#define IDC_NAMES_FILE 113
#define IDC_NAMES_CLEAR 114
#define IDC_NAMES_NOTES 115
#define IDC_NAMES_PASTE 116
#define IDC_NAMES_PRIMARY 118
#define IDC_NAME_INFO_NAME 100
#define IDC_NAME_INFO_TEXT 102
#define IDC_NAME_NOTES_TEXT 101

// Tips window.
#define IDC_TIP_TEXT 100
#define IDC_TIP_AT_STARTUP 101
#define IDC_TIP_CONTENTS 102
#define IDC_TIP_TUTORIAL 103
