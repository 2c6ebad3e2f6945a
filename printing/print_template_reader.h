#pragma once
// Reading a print template from its .prt bytes. The file is outside input:
// every count and size is checked against the bytes left before anything is
// allocated, and a damaged file gets one message.

#include "printing/print_template.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// The template the bytes hold, its first page current; none after a message
// naming the file by its display name. The caller sets the name and path.
// A file whose object list ends early keeps the objects begun, after the
// message "Found truncated item list".
std::unique_ptr<PrintTemplate> decodePrintTemplate(std::string_view bytes,
                                                   const std::string& displayName);

// Reads an open file from its start.
std::unique_ptr<PrintTemplate> readPrintTemplate(std::FILE* file, const std::string& displayName);
