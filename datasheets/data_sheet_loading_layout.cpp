/*
 * Works out the loading window's size and the rectangles of its parts from plain measurements,
 * settling the width first, then the text blocks, and then shrinking the picture to the height the
 * screen leaves over.
 */
#include "datasheets/data_sheet_loading_layout.h"

#include <algorithm>

LoadingWindowLayout layoutLoadingWindow(const LoadingWindowMetrics& m) {
    LoadingWindowLayout layout;
    int pictureWidth = m.pictureWidth;
    int pictureHeight = m.pictureHeight;
    int width = std::max(pictureWidth, m.clientWidth);
    if (width + m.frameWidth > m.screenWidth)
        width = m.screenWidth - m.frameWidth;

    int copyrightBlock = 0;
    if (m.hasCopyright) {
        const bool wide = m.clientWidth > 0 && width >= 2 * m.clientWidth;
        copyrightBlock = (wide ? m.copyrightHeight / 2 : m.copyrightHeight) + 16;
    }
    int titleBlock = 0;
    if (m.hasTitle)
        titleBlock = m.titleHeight + (copyrightBlock == 0 ? 16 : 0);

    const int fixedHeight = m.frameHeight + copyrightBlock + titleBlock;
    if (pictureHeight + fixedHeight > m.screenHeight && pictureHeight > 0) {
        // With 80 pixels taken on a screen 480 high, an 800 x 600 picture becomes 533 x 400. The
        // minimum of 1 keeps the height positive.
        const int fitted = std::max(m.screenHeight - fixedHeight, 1);
        pictureWidth = pictureWidth * fitted / pictureHeight;
        pictureHeight = fitted;
        if (pictureWidth + m.frameWidth > m.screenWidth && pictureWidth > 0) {
            const int fittedWidth = m.screenWidth - m.frameWidth;
            pictureHeight = pictureHeight * fittedWidth / pictureWidth;
            pictureWidth = fittedWidth;
        }
        width = std::min(std::max(pictureWidth, m.clientWidth), m.screenWidth - m.frameWidth);
    }
    layout.windowWidth = width + m.frameWidth;
    layout.windowHeight = pictureHeight + fixedHeight;
    layout.picture = {0, 0, pictureWidth, pictureHeight};
    layout.titleVisible = titleBlock > 0;
    layout.title = {0, pictureHeight + 8, width, m.titleHeight};
    layout.copyrightVisible = copyrightBlock > 0;
    // The title sits 8 pixels below the picture; the copyright 16 below the
    // start of the title block, so that the blocks end with the client area.
    const int copyrightTop = titleBlock > 0 ? pictureHeight + titleBlock + 16 : pictureHeight + 8;
    layout.copyright = {3, copyrightTop, width - 7, m.copyrightHeight};
    return layout;
}
