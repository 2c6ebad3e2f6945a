/*
 * Holds the library directory in one static string that the read and write functions update, and
 * stores the search dialog's place as four numbers in one setting. Each function opens its own
 * SettingsBatch, so only that string lives on between calls.
 */
#include "dialogs/picture_library_settings.h"

#include "core/settings_store.h"
#include "core/source_files.h"

#include <cstdio>

namespace {

constexpr const char* kSection = "Picture Library";
// Coordinates beyond this are no screen's.
constexpr int kMaxCoordinate = 32767;

bool onScreenScale(int number) {
    return number >= -kMaxCoordinate && number <= kMaxCoordinate;
}

} // namespace

std::string& pictureLibraryDirectory() {
    static std::string directory;
    return directory;
}

void readPictureLibraryDirectory() {
    std::string& directory = pictureLibraryDirectory();
    // The current value is also the fallback handed to readSetting, so it is filled first; an
    // empty one would otherwise leave no useful default.
    if (directory.empty())
        directory = joinPath(shellDirectories().source, "Pictures");
    SettingsBatch settings;
    directory = readSetting(settings, kSection, "Directory", directory, kPathSetting);
}

void writePictureLibraryDirectory(const std::string& directory) {
    // Cut before storing, so that memory and settings hold the same text.
    pictureLibraryDirectory() = directory.substr(0, kPathSetting - 1);
    SettingsBatch settings;
    writeSetting(settings, kSection, "Directory", pictureLibraryDirectory().c_str());
}

std::optional<PixelRect> readPictureSearchLocation() {
    SettingsBatch settings;
    const std::string text = readSetting(settings, kSection, "Location", "", kSettingNumberBuffer);
    int left = 0, top = 0, width = 0, height = 0;
    if (std::sscanf(text.c_str(), "%d %d %d %d", &left, &top, &width, &height) != 4 ||
        !onScreenScale(left) || !onScreenScale(top) || !onScreenScale(width) ||
        !onScreenScale(height))
        return std::nullopt;
    // The setting holds a size, the rectangle its edges: "10 20 300 200" gives right 310 and
    // bottom 220.
    return PixelRect{left, top, left + width, top + height};
}

void writePictureSearchLocation(const PixelRect& rect) {
    char text[kSettingNumberBuffer];
    std::snprintf(text, sizeof text, "%d %d %d %d", rect.left, rect.top, rect.width(),
                  rect.height());
    SettingsBatch settings;
    writeSetting(settings, kSection, "Location", text);
}
