#pragma once
// The page format text files print with, kept in the "TextFileFormat"
// settings section.

#include "printing/page_format.h"

PageFormat readTextFileFormat();
void writeTextFileFormat(const PageFormat& format);
