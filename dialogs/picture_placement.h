#pragma once
// Where a picture is drawn in a rectangle: at its own size when it fits and
// stretching is off, otherwise scaled by the smaller of the two ratios so
// that its shape holds; centred or at the top left.

struct PicturePlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

PicturePlacement placePicture(int pictureWidth, int pictureHeight, int x, int y, int width,
                              int height, bool stretch, bool centre);
