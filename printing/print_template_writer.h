#pragma once
// Writing a print template as a .prt stream, code by code in the file's
// byte order.

#include "printing/print_template.h"

#include <cstdio>
#include <string>

// The whole stream.
std::string encodePrintTemplate(const PrintTemplate& written);

// 0 on success; -1 after "Error writing print template %s".
int writePrintTemplate(const PrintTemplate& written, std::FILE* file);

// Saves the template over the file at the path through a temporary file
// beside it, so that a failed save leaves the old file whole. On success the
// path and its file name become the template's and it is no longer modified
// or untitled; 1 saved, 0 after a message.
int savePrintTemplateFile(PrintTemplate& saved, const std::string& path);
