#pragma once
// Where the parts of the data-sheet loading window go once it shows a logo:
// the window grows to the picture, stays on the screen, and stacks the title
// and copyright texts below the picture. All in pixels.

struct LoadingWindowMetrics {
    int pictureWidth = 0;
    int pictureHeight = 0;
    int clientWidth = 0; // the client width as designed
    int frameWidth = 0;  // window width less client width
    int frameHeight = 0; // window height less client height
    int screenWidth = 0;
    int screenHeight = 0;
    int titleHeight = 0; // the title control's height
    int copyrightHeight = 0;
    bool hasTitle = false;
    bool hasCopyright = false;
};

struct LoadingRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const LoadingRect&) const = default;
};

struct LoadingWindowLayout {
    int windowWidth = 0;
    int windowHeight = 0;
    LoadingRect picture;
    LoadingRect title;
    bool titleVisible = false;
    LoadingRect copyright;
    bool copyrightVisible = false;
};

LoadingWindowLayout layoutLoadingWindow(const LoadingWindowMetrics& metrics);
