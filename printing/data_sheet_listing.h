#pragma once
// A data sheet printed as a text listing: a head naming the file, its title,
// copyright, game system and help file, then every item on a line of its
// own with its fields and options, each sublist's name on a line above its
// items. The listing is printed in the data sheet's own page format.

#include "printing/page_format.h"

#include <cstddef>
#include <string>

struct DataSheetDocument;
struct DataSheetPageFormat;
struct ItemRecord;

// The line of one item, "\tName; Category: ...; Options: ...\r\n"; a
// sublist gives "Name\r\n". Each starts with a tab per level it lies
// below the top, as the window indents it: the items of a top-level
// sublist one, those of a sublist inside it two.
std::string dataSheetListingLine(const ItemRecord& item, std::size_t depth);

// The whole listing. The tree is walked without recursion: its depth comes
// from the file.
std::string dataSheetListingText(const DataSheetDocument& document);

// The data sheet's "pageinfo" as the margins and style of text pages, and
// back. The data sheet keeps one indent: that of a paragraph's following
// lines, the first line starting at the margin.
PageFormat pageFormatOfDataSheet(const DataSheetPageFormat& format);
void storeDataSheetPageFormat(const PageFormat& page, DataSheetPageFormat& format);
