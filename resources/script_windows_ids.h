#pragma once
// Control ids of the windows scripts open: the progress window (read by the
// resource compiler too).

#define IDC_PROGRESS_TEXT 100
#define IDC_PROGRESS_PAUSE 101
#define IDC_PROGRESS_CONTINUE 102
