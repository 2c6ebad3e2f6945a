#pragma once
// Reading a text filter (.flt) into a FilterFile: the header lines set the
// page settings, the style and the filter's own fields; the rest is the body
// that a filter run interprets. And writing a changed header back.

#include "textformat/filter_file.h"

#include <cstddef>
#include <string>

struct CharacterSheet;

// A filter file larger than this is refused: real filters are a few
// kilobytes, and the body is held whole while it runs.
constexpr std::size_t kMaxFilterFileBytes = 16u << 20;

// Fills the filter from the file, read through the $$ preprocessor when
// preprocess is set. With a sheet its game system and sheet type are checked
// against the filter's. 1, or 0 after the failure was reported, with the
// record left empty.
int loadFilterFile(const CharacterSheet* sheet, const std::string& path, FilterFile& filter,
                   bool preprocess);

// The same for a filter held in a text (tests, fuzzing); messages name the
// path given.
int loadFilterText(const CharacterSheet* sheet, const std::string& path, const std::string& text,
                   FilterFile& filter);

// Empties the record, the style's tab stops and rules included.
void freeFilterFile(FilterFile& filter);

// Rewrites the file with a header made from the record and the body as it
// stands, replacing it safely: 1, or 0 with the old file kept (after the
// message).
int writeFilterHeader(const std::string& path, const FilterFile& filter);
