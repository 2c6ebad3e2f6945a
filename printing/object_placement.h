#pragma once
// An object's place and size as the Edit Object dialog shows them: its
// top-left corner and its extent in twips, whichever way it was drawn.

#include "printing/print_template.h"

#include <cstdint>
#include <optional>

struct ObjectPlacement {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

ObjectPlacement placementOf(const PrintTemplateObject& object);

// Moves and sizes the object's twips points; a line keeps its direction.
void applyPlacement(PrintTemplateObject& object, const ObjectPlacement& placement);

// Whether the object has a size of its own: a bitmap's picture, or the size
// a metafile's mode and extents give.
bool hasNaturalSize(const PrintTemplateObject& object);

// The placement at that size, at the device resolution the picture is shown
// in; the corner stays. Nothing when the size cannot be had (a metafile of
// an unknown mode or with no extent).
std::optional<ObjectPlacement> naturalPlacement(const PrintTemplateObject& object,
                                                int32_t pixelsPerInchX, int32_t pixelsPerInchY);
