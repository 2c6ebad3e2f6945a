/*
 * Fits a picture into a rectangle with one scale for both sides, then moves it to the middle if
 * asked; a picture without size gets an empty placement.
 */
#include "dialogs/picture_placement.h"

#include <algorithm>

PicturePlacement placePicture(int pictureWidth, int pictureHeight, int x, int y, int width,
                              int height, bool stretch, bool centre) {
    PicturePlacement placed{x, y, pictureWidth, pictureHeight};
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return {x, y, 0, 0};
    if (stretch || pictureWidth > width || pictureHeight > height) {
        const double scale = std::min(static_cast<double>(width) / pictureWidth,
                                      static_cast<double>(height) / pictureHeight);
        // Adding 0.5 rounds to the nearest pixel: 200 by 101 in 100 by 100 has scale 0.5 and
        // becomes 100 by 51.
        placed.width = static_cast<int>(pictureWidth * scale + 0.5);
        placed.height = static_cast<int>(pictureHeight * scale + 0.5);
    }
    if (centre) {
        placed.x += (width - placed.width) / 2;
        placed.y += (height - placed.height) / 2;
    }
    return placed;
}
