#pragma once
// What the picture library remembers in the settings ("Picture Library"):
// its directory, shared by the library's dialogs, and where the search
// dialog stood when it was last closed.

#include "core/window_geometry.h"

#include <optional>
#include <string>

// The picture library directory as the library's dialogs last read it.
std::string& pictureLibraryDirectory();

// Reads "Directory" into pictureLibraryDirectory(); without a setting the
// directory stays as it is or, when empty, becomes the source directory's
// folder "Pictures".
void readPictureLibraryDirectory();
// Sets the directory and writes it to the settings.
void writePictureLibraryDirectory(const std::string& directory);

// The search dialog's last rectangle ("Location": left, top, width, height),
// or nothing when fewer than four numbers are stored or they lie far off
// any screen.
std::optional<PixelRect> readPictureSearchLocation();
void writePictureSearchLocation(const PixelRect& rect);
