#pragma once
// Resource ids of setup.

#define IDD_UPDATE 117
#define IDC_DIRECTORY 1000
#define IDC_BROWSE 1019
#define IDC_STATUS 1023
#define IDC_MESSAGE 1028
