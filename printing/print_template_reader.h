#pragma once
// Reading a print template from its .prt bytes. The file is outside input:
// every count and size is checked against the bytes left before anything is
// allocated, and a damaged file gets one message.

#include "printing/print_template.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// Bounds that keep what a template holds within a few tens of megabytes: the
// bytes of its file, and its objects over all pages (an object of 16 bytes
// in the file is about a hundred in memory), far more than a template of
// many pages draws.
constexpr std::size_t kMaxPrintTemplateBytes = 16u << 20;
constexpr std::size_t kMaxTemplateObjects = 32 * kMaxPageObjects;

// The template the bytes hold, its first page current; none after a message
// naming the file by its display name. The caller sets the name and path.
// A file whose object list ends early keeps the objects begun, after the
// message "Found truncated item list".
std::unique_ptr<PrintTemplate> decodePrintTemplate(std::string_view bytes,
                                                   const std::string& displayName);

// Reads an open file from its start; a file above the bound is refused with
// a message before it is read whole.
std::unique_ptr<PrintTemplate> readPrintTemplate(std::FILE* file, const std::string& displayName);
