#pragma once
// Control ids of the script debugger and its dialogs (read by the resource
// compiler too). The run and search commands share their ids with the
// buttons, the context menu and the keys.

#define IDC_DEBUG_HELP 99
#define IDC_DEBUG_SOURCE 100
#define IDC_DEBUG_STEP 101
#define IDC_DEBUG_GO 102
#define IDC_DEBUG_TOGGLE_BREAKPOINT 103
#define IDC_DEBUG_VARIABLES 104
#define IDC_DEBUG_TABS 105
#define IDC_DEBUG_SPLIT 106
#define IDC_DEBUG_STEP_OVER 107
#define IDC_DEBUG_STEP_OUT 108
#define IDC_DEBUG_STACK 109
#define IDC_DEBUG_FIND 110
#define IDC_DEBUG_FIND_NEXT 111
#define IDC_DEBUG_SCRIPT 112
#define IDC_DEBUG_GOTO 113
#define IDC_DEBUG_BREAKPOINTS 114
#define IDC_DEBUG_REMOVE_ALL 115
#define IDC_DEBUG_OPEN 116
#define IDC_DEBUG_STEPPING 117
#define IDC_DEBUG_VALUE_TIP 118

// Find and Go to Line.
#define IDC_DEBUG_FIND_TEXT 100
#define IDC_DEBUG_LINE_NUMBER 100

// Breakpoints.
#define IDC_BREAK_SUB_NAME 100
#define IDC_BREAK_SUB_SET 101
#define IDC_BREAK_SUB_REMOVE 102
#define IDC_BREAK_SUB_LIST 103
#define IDC_BREAK_SCRIPT_LIST 104
#define IDC_BREAK_SCRIPT_NAME 105
#define IDC_BREAK_SCRIPT_SET 106
#define IDC_BREAK_SCRIPT_REMOVE 107
#define IDC_BREAK_LINE_LIST 108
#define IDC_BREAK_LINE_REMOVE 109
