#pragma once
// Resource ids shared by vell.rc and the window code.

// The string table's entries are named in resources/strings.def; the code
// takes the names from core/string_ids.h.

// Controls shared by many dialogs.
#define IDC_HELP_BUTTON 99

// ShowMessageDlg, the message dialog.
#define IDC_MESSAGE_TEXT 100
#define IDC_MESSAGE_ICON 101

// sortDlg, the Sort dialog: the type radios' ids are the sort keys.
#define IDC_SORT_NAME 101
#define IDC_SORT_CLASS 102
#define IDC_SORT_COST 103
#define IDC_SORT_LEVEL 104
#define IDC_SORT_CATEGORY 105
#define IDC_SORT_REVERSE 106
#define IDC_SORT_INTERSPERSE 107
#define IDC_SORT_BEGINNING 108
#define IDC_SORT_END 109
#define IDC_SORT_RECURSIVE 110

// SearchDlg, the Search and Change dialog: the action radios' ids are the
// actions; Find Next is IDOK and Close IDCANCEL.
#define IDC_SEARCH_FIELD 101
#define IDC_SEARCH_CURRENT_LIST 103
#define IDC_SEARCH_TEXT 105
#define IDC_SEARCH_MATCH_ANYTHING 106
#define IDC_SEARCH_REPLACE 109
#define IDC_SEARCH_ADD 110
#define IDC_SEARCH_SET 111
#define IDC_SEARCH_DELETE 112
#define IDC_SEARCH_CHANGE 113
#define IDC_SEARCH_CHANGE_ALL 114
#define IDC_SEARCH_REGEXP 115
#define IDC_SEARCH_TARGET 117
#define IDC_SEARCH_NEW_VALUE 118
#define IDC_SEARCH_FOUND_FIELD 119
#define IDC_SEARCH_FOUND_ITEM 120
#define IDC_SEARCH_FOUND_TEXT 121
#define IDC_SEARCH_IGNORE_CASE 122
#define IDC_SEARCH_TEXT_LABEL 123
#define IDC_SEARCH_TARGET_LABEL 124
#define IDC_SEARCH_NEW_VALUE_LABEL 125
#define IDC_SEARCH_NEW_OPTION 126
#define IDC_SEARCH_EDIT_OPTION 127
#define IDC_SEARCH_SELECT_OPTION 128
#define IDC_SEARCH_OPTION_LABEL 129

// Shift+F1 in a dialog: the help on what the dialog works on.
#define IDC_HELP_KEY 98

// The item entry dialogs (UnivarDlg and its variants by edit mode,
// SublistDlg, SublistCostDlg, editNameOnly). 104, 198 and 209 are commands
// the dialogs send themselves.
#define IDC_ENTRY_NAME 101
#define IDC_ENTRY_LEVEL 102
#define IDC_ENTRY_COST 103
#define IDC_ENTRY_TAKE_LEVEL 104
#define IDC_ENTRY_DEFAULT 105
#define IDC_ENTRY_LEVEL_LABEL 108
#define IDC_ENTRY_COST_LABEL 109
#define IDC_ENTRY_TOTAL 110
#define IDC_ENTRY_SHOW_OPTIONS 112
#define IDC_ENTRY_UP 113
#define IDC_ENTRY_DOWN 114
#define IDC_ENTRY_INHERIT_OPTIONS 115
#define IDC_ENTRY_TRY_IT 118
#define IDC_ENTRY_OPEN_LIST 196
#define IDC_ENTRY_NOTES 197
#define IDC_ENTRY_APPLY 198
#define IDC_ENTRY_LOOKUP 199
#define IDC_ENTRY_OPTION_GROUP 200
#define IDC_ENTRY_EXCLUDE 1006

// EditAltFormat, the alternate-format dialog.
#define IDC_ALTFORMAT_NAME 101
#define IDC_ALTFORMAT_HEADER 102
#define IDC_ALTFORMAT_FORMAT 103

// changeListInfo, the list information dialog.
#define IDC_LISTINFO_CATEGORY 100
#define IDC_LISTINFO_FONT 101
#define IDC_LISTINFO_CHANGE_FONT 103
#define IDC_LISTINFO_NAME 104
#define IDC_LISTINFO_VARIABLE 105
#define IDC_LISTINFO_MENU_CHAR 107
#define IDC_LISTINFO_COST_PROMPT 108
#define IDC_LISTINFO_TOTAL_PROMPT 109
#define IDC_LISTINFO_CHECK_EXP 110
#define IDC_LISTINFO_CHECK_MSG 111
#define IDC_LISTINFO_DEF_CHECK_MSG 113
#define IDC_LISTINFO_LEVEL_PROMPT 114
#define IDC_LISTINFO_FORMAT 115
#define IDC_LISTINFO_ENTRY_DIALOG 116
#define IDC_LISTINFO_HEADER 117
#define IDC_LISTINFO_KEYWORD 118
#define IDC_LISTINFO_ALT_FORMATS 123
#define IDC_LISTINFO_ADD_FORMAT 124
#define IDC_LISTINFO_DELETE_FORMAT 125
#define IDC_LISTINFO_EDIT_FORMAT 126
#define IDC_LISTINFO_CHANGE_EXP 127

// PreferencesDlg, the Preferences dialog.
#define IDC_PREFS_SHOW_CATEGORIES 101
#define IDC_PREFS_SHOW_NAMES_ONLY 102
#define IDC_PREFS_CHECK_REQ 103
#define IDC_PREFS_DISALLOW 104
#define IDC_PREFS_MAKE_BACKUPS 105
#define IDC_PREFS_EDITOR 106
#define IDC_PREFS_BUTTON_BAR 107
#define IDC_PREFS_STATUS_BAR 108
#define IDC_PREFS_HOURGLASS 109
#define IDC_PREFS_ASK_FOR_FILTERS 110
#define IDC_PREFS_SET_COLOR 111
#define IDC_PREFS_USE_BG_COLOR 112
#define IDC_PREFS_MEASURE 113
#define IDC_PREFS_BINARY 115
#define IDC_PREFS_EDIT_ADDED_OPTIONS 116
#define IDC_PREFS_FRACTIONS 117
#define IDC_PREFS_SHOW_RULES 118
#define IDC_PREFS_BROWSE_SOURCE 119
#define IDC_PREFS_SOURCE 120
#define IDC_PREFS_NO_BAD_VALUE 121
#define IDC_PREFS_CONFIRM_DELETIONS 122
#define IDC_PREFS_DELAY 123
#define IDC_PREFS_BROWSE_EDITOR 124

// AboutBox: the about text holds one %s for the version.
#define IDC_ABOUT_TEXT 101

// checkAllPrereqDlg, the sheet's unsatisfied requirements.
#define IDC_CHECKALL_LIST 101
#define IDC_CHECKALL_COUNT 102
#define IDC_CHECKALL_SATISFY 103
#define IDC_CHECKALL_SATISFY_ALL 104
#define IDC_CHECKALL_SUMMARY 105

// SelOptVal, ChooseItems, GetItemRef and SetValue: the questions of
// automatic items.
#define IDC_AUTO_LIST 100
#define IDC_AUTO_PROMPT 101
#define IDC_AUTO_COUNTS 102

// showPrereqDlg, the requirements of one item.
#define IDC_PREREQ_LIST 101
#define IDC_PREREQ_ITEM 102
#define IDC_PREREQ_LEGEND 103
#define IDC_PREREQ_SATISFY 104
#define IDC_PREREQ_SATISFY_ALL 105
#define IDC_PREREQ_SUMMARY 106
#define IDC_PREREQ_TEXT 107

// satisfyItemCat, items of a category to satisfy a requirement.
#define IDC_ITEMCAT_LIST 101
#define IDC_ITEMCAT_COUNT 102
#define IDC_ITEMCAT_SHOW 104

// listSummaryDlg, the categories of a list.
#define IDC_SUMMARY_LIST 101
#define IDC_SUMMARY_COUNT 102
#define IDC_SUMMARY_LISTS 103

// SelectionRules, the Selection Rules dialog, and AddRuleSet.
#define IDC_RULES_TREE 100
#define IDC_RULES_NEW 101
#define IDC_RULES_DELETE 102
#define IDC_RULES_CHANGE 103
#define IDC_RULES_RULE_SET 104
#define IDC_RULES_ADD_RULE_SET 105
#define IDC_RULES_DELETE_RULE_SET 106
#define IDC_ADDRULESET_NAME 100

// EditRule, the rule editor.
#define IDC_EDITRULE_NAME 100
#define IDC_EDITRULE_VALUE 101
#define IDC_EDITRULE_DESCRIPTION 102
#define IDC_EDITRULE_TYPE 103
#define IDC_EDITRULE_FILE 104
#define IDC_EDITRULE_DUPLICATES 105
#define IDC_EDITRULE_ACTIVE 106
#define IDC_EDITRULE_NOT 107
#define IDC_EDITRULE_RULE_SET 108

// NewRule and NewCategory.
#define IDC_NEWRULE_CATEGORY 101
#define IDC_NEWRULE_FILE 102
#define IDC_NEWRULE_BROWSE 103
#define IDC_NEWRULE_TYPE 104
#define IDC_NEWCATEGORY_NAME 100

// SelectItem, the item selection dialog and window, its context menu
// "SelectionContext", and Find, the item finder.
#define IDC_SELECT_LIST 101
#define IDC_SELECT_REQUIREMENTS 102
#define IDC_SELECT_CHECK_ALL 103
#define IDC_SELECT_ALPHABETICAL 104
#define IDC_SELECT_CHECK_REQ 105
#define IDC_SELECT_INFO 106
#define IDC_SELECT_RANDOM 107
#define IDC_SELECT_OPEN 108
#define IDC_SELECT_FIND 109
#define IDC_SELECT_NEXT 110
#define IDC_SELECT_RULES 111
#define IDC_SELECT_APPLY_RULES 112
#define IDC_SELECT_CATEGORY 113
#define IDC_SELECT_CATEGORY_LABEL 114
#define IDM_SELECT_SHOW_ALPHABETICAL 115
#define IDM_SELECT_SHOW_FOLDERS 116
#define IDC_FIND_TEXT 103
// The picture control's click menu "PicturePopup".
#define IDC_PICTURE_PASTE 1000
#define IDC_PICTURE_READ_FILE 1001
#define IDC_PICTURE_COPY 1002
#define IDC_PICTURE_DELETE 1003
#define IDC_PICTURE_SAVE_AS 1004
#define IDC_PICTURE_LIBRARY 1007
// editAdjDlg and EditOption, the option editors.
#define IDC_OPTEDIT_NAME 101
#define IDC_OPTEDIT_VALUE 102
#define IDC_OPTEDIT_EXPRESSION 103
#define IDC_OPTEDIT_EXPRESSION_LABEL 104
#define IDC_OPTEDIT_TYPE 105
#define IDC_OPTEDIT_UP 106
#define IDC_OPTEDIT_DOWN 107
#define IDC_OPTEDIT_CHANGE 108
#define IDC_OPTEDIT_CHOICE 109
#define IDC_OPTEDIT_COMPUTED 110
#define IDC_OPTEDIT_ITEMREF 112
#define IDC_OPTEDIT_ITEMREF_LABEL 114
#define IDC_OPTEDIT_DISPLAY_OUTPUT 116
#define IDC_OPTEDIT_DISPLAY_EXPRESSION 117
#define IDC_OPTEDIT_MODIFY 120
#define IDC_OPTEDIT_ALIAS 121
#define IDC_OPTEDIT_EDIT_ON_INSERT 122
#define IDC_OPTEDIT_KEEP_VALUE 123
#define IDC_OPTEDIT_ITEMREF_CATEGORY 125
#define IDC_OPTEDIT_CATEGORY 126
#define IDC_OPTEDIT_ITEMREF_CATEGORY_LABEL 127
#define IDC_OPTEDIT_QUALIFIER 128
#define IDC_OPTEDIT_CHOOSE 129
#define IDC_OPTEDIT_SELITEM 130
#define IDC_OPTEDIT_ORIGINAL_NAME 131
#define IDC_OPTEDIT_INHERITED 132

// The option list of the item editors, its buttons and its OptListTools menu.
#define IDC_OPTLIST_LIST 201
#define IDC_OPTLIST_NEW 202
#define IDC_OPTLIST_DELETE 203
#define IDC_OPTLIST_CUT 204
#define IDC_OPTLIST_PASTE 205
#define IDC_OPTLIST_COPY 206
#define IDC_OPTLIST_EDIT 207
#define IDC_OPTLIST_STEP 209
#define IDC_OPTLIST_OPEN_FILE 211

// SelectOption, the option chooser.
#define IDC_SELECTOPTION_LIST 101

// SelectCategory and GetListItem, the category and list-item pickers.
#define IDC_SELCAT_LIST 101
#define IDC_GETITEM_LIST 100

// MacroChooseValue and MacroList, the dialogs that ask for the value of a
// macro argument of a type made by $$argtype.
#define IDC_MACROARG_MACRO_HELP 98
#define IDC_MACROARG_PROMPT 100
#define IDC_CHOOSEVALUE_LIST 101
#define IDC_CHOOSEVALUE_VALUE 102
#define IDC_MACROLIST_VALUE 101
#define IDC_MACROLIST_SELECTED 102
#define IDC_MACROLIST_ADD 103
#define IDC_MACROLIST_DELETE 104
#define IDC_MACROLIST_CHANGE 105
#define IDC_MACROLIST_UP 106
#define IDC_MACROLIST_DOWN 107
#define IDC_MACROLIST_OFFERED 108
#define IDC_MACROLIST_PICK 109
#define IDC_MACROLIST_VALUE_LABEL 110
#define IDC_MACROLIST_SELECTED_LABEL 111

// LoadDataSheetDlg, the Load Data Sheet dialog; Close is IDCANCEL.
#define IDC_LOADDS_FILES 101
#define IDC_LOADDS_LOADED 102
#define IDC_LOADDS_LOAD_NOW 103
#define IDC_LOADDS_UNLOAD_NOW 104
#define IDC_LOADDS_ALWAYS 105
#define IDC_LOADDS_REMOVE 106
#define IDC_LOADDS_ALWAYS_FROM_FILES 107
#define IDC_LOADDS_ALWAYS_FROM_LOADED 108

// PrintDlg, the progress dialog of a print job; Cancel is IDCANCEL.
#define IDC_PRINT_PROGRESS_TEXT 101
#define IDC_PRINT_PAGE_NUMBER 102
// PrintPreview, the print preview dialog; Close is IDCANCEL.
#define IDC_PREVIEW_NEXT 101
#define IDC_PREVIEW_PREVIOUS 102
#define IDC_PREVIEW_DISPLAY 103
#define IDC_PREVIEW_PAGE 104
#define IDC_PREVIEW_PRINT 105
// PrintAuxFiles, the Print Files dialog; Print is IDOK, Close IDCANCEL.
#define IDC_AUX_INFO 100
#define IDC_AUX_FILES 101
#define IDC_AUX_OPEN 103
// PageSetup, TextPageSetup and FormSetup: the margins, their unit, and each
// dialog's own controls.
#define IDC_MARGIN_LEFT 101
#define IDC_MARGIN_RIGHT 102
#define IDC_MARGIN_TOP 103
#define IDC_MARGIN_BOTTOM 104
#define IDC_UNIT_INCHES 105
#define IDC_UNIT_CENTIMETRES 106
#define IDC_PAGE_TEXT_FORMAT 107
#define IDC_PAGE_FILTER_NAME 108
#define IDC_SHOW_FOOTERS 109
#define IDC_FORM_LANDSCAPE 105
#define IDC_FORM_SIZE 106
// The cursors of a drag of items.
#define IDC_DRAG_MOVE 100
#define IDC_DRAG_NO_DROP 101
#define IDC_DRAG_COPY 102
// askForFilter, the Filter Name dialog.
#define IDC_FILTER_NAMES 100
#define IDC_FILTER_GAME_SYSTEM 101
#define IDC_FILTER_DESCRIPTION 102
#define IDC_FILTER_BLANK_SHEET 103
// GetTextDialog, the question of a filter's "@gettext".
#define IDC_GET_TEXT 100
// GetFiltersDlg, Set Copy/Print Filters.
#define IDC_COPY_FILTER_NAME 101
#define IDC_PRINT_TEMPLATE_NAME 110

// newFileDlg, the New File dialog: the file-type buttons are 100 + the kind.
#define IDC_NEWFILE_TYPE_BASE 100
#define IDC_NEWFILE_SHEET 101
#define IDC_NEWFILE_TEMPLATE 102
#define IDC_NEWFILE_PRINT_TEMPLATE 103
#define IDC_NEWFILE_MACRO_DATA_SHEET 104
#define IDC_NEWFILE_TEXT 105
#define IDC_NEWFILE_DATA_SHEET 106
#define IDC_NEWFILE_GROUP 109
#define IDC_NEWFILE_TEMPLATES 120
#define IDC_NEWFILE_DESCRIPTION 121
#define IDC_NEWFILE_GAME_SYSTEM 122
#define IDC_NEWFILE_GAME_SYSTEM_LABEL 124
// getTemplateName, the Convert Character Sheet dialog.
#define IDC_CONVERT_TEMPLATES 101
#define IDC_CONVERT_SCRIPTS 102
#define IDC_CONVERT_TEMPLATE_DESCRIPTION 103
#define IDC_CONVERT_SCRIPT_DESCRIPTION 104
#define IDC_CONVERT_GAME_SYSTEM 105
// itemNotes, the Item Notes dialog.
#define IDC_ITEM_NOTES_TEXT 100
// The dialog-item property dialogs (one template per item kind).
#define IDC_ITEMDLG_TEXT 101
#define IDC_ITEMDLG_NAME 102
#define IDC_ITEMDLG_LIST_NAME 118
#define IDC_ITEMDLG_SCRIPT 128
#define IDC_ITEMDLG_EXPRESSION 109
#define IDC_ITEMDLG_LEFT 110
#define IDC_ITEMDLG_RIGHT 111
#define IDC_ITEMDLG_CENTER 112
#define IDC_ITEMDLG_NO_BORDER 127
#define IDC_ITEMDLG_TRANSPARENT 140
#define IDC_ITEMDLG_FONTS 139
#define IDC_ITEMDLG_FONT_DESCRIPTION 144
#define IDC_ITEMDLG_EDIT_SCRIPT 141
#define IDC_ITEMDLG_VALUES 103
#define IDC_ITEMDLG_NEW_VALUE 106
#define IDC_ITEMDLG_EDIT_VALUE 107
#define IDC_ITEMDLG_DELETE_VALUE 108
#define IDC_ITEMDLG_SORT 115
// comboBoxEntryDlg, one value of a combo box.
#define IDC_COMBOENTRY_LABEL 101
#define IDC_COMBOENTRY_VALUE 102

// Menu and accelerator commands, from the command table.
#ifdef RC_INVOKED
// windres resolves only #define'd names: the build makes them from the table (command_ids.in).
#include "resources/command_ids.h"
#else
#define VELL_COMMAND(name, id, count, window, status) constexpr int name = id;
#include "resources/commands.def"
#undef VELL_COMMAND
#endif
