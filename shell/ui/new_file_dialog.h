#pragma once
// The New File dialog: the kind of document to make, its game system and,
// for kinds that start from one, its template.

#include "shell/new_file_request.h"

#include <windows.h>

#include <vector>

// Runs the dialog over the owner on the request; only the kinds listed can be
// chosen. IDOK (the request then says what to make) or IDCANCEL.
INT_PTR runNewFileDialog(HWND owner, NewFileRequest& request, const std::vector<int>& kinds);
