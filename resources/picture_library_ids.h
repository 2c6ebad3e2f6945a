#pragma once
// Control ids of the picture library's dialogs (read by the resource
// compiler too).

// "PictureSearch", the library search.
#define IDC_PICSEARCH_QUERY 100
#define IDC_PICSEARCH_KEYWORDS 101
#define IDC_PICSEARCH_SEARCH 102
#define IDC_PICSEARCH_MATCHES 103
#define IDC_PICSEARCH_PREVIEW 104
#define IDC_PICSEARCH_BROWSE 105
#define IDC_PICSEARCH_DESCRIPTION 106
#define IDC_PICSEARCH_AND 107
#define IDC_PICSEARCH_OR 108
#define IDC_PICSEARCH_FIND_ALL 109
#define IDC_PICSEARCH_STATUS 110
#define IDC_PICSEARCH_OPTIONS 112
#define IDC_PICSEARCH_NEXT 113
#define IDC_PICSEARCH_PREVIOUS 114
#define IDC_PICSEARCH_FILE_NAME 115

// "PicSearchOptions", the search's options.
#define IDC_PICOPTIONS_ALLOW_CHANGES 100
#define IDC_PICOPTIONS_SEARCH 101
#define IDC_PICOPTIONS_BROWSE 103
#define IDC_PICOPTIONS_ADD_TO 104
#define IDC_PICOPTIONS_DIRECTORY 105

// "PictureLibrary", the picture file browser's part of the open dialog.
#define IDC_PICLIB_FILE_DIALOG_AREA 1119 // where the open dialog puts its own controls
#define IDC_PICLIB_SET_DIRECTORY 100
#define IDC_PICLIB_PREVIEW 101
