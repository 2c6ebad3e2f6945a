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
