#pragma once
// Small operations on the controls of a dialog.

#include <windows.h>

#include <string>

// No default button recorded yet.
constexpr int kNoDefaultButton = -1;

// Makes the push button newId the dialog's default: the previous one (the id
// in the slot, unless kNoDefaultButton) loses the default style. The slot
// then holds newId. Nothing happens when the slot already holds it.
void setDefaultButton(HWND dialog, int& currentId, int newId);

// The control's whole text; returns its length.
int getDlgItemCString(HWND dialog, int id, std::string& text);
std::string dialogItemText(HWND dialog, int id);

void getWindowTextString(HWND window, std::string& text);

// Enables and shows the control, or disables and hides it.
void showDlgItem(HWND dialog, int id, bool on);
