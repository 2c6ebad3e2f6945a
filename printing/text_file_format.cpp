/*
 * Loads and saves the text file page format as integers in one settings section. The reader and
 * the writer must use the same value names, or a saved value would be ignored and its fallback
 * returned.
 */
#include "printing/text_file_format.h"

#include "core/settings_store.h"

namespace {

constexpr const char* kSection = "TextFileFormat";

int16_t readMargin(SettingsBatch& settings, const char* name, int16_t fallback) {
    return static_cast<int16_t>(readSettingInt(settings, kSection, name, fallback));
}

} // namespace

PageFormat readTextFileFormat() {
    SettingsBatch settings;
    PageFormat format;
    // Fallbacks are in twips, 1440 to the inch: 1080 gives three quarters of an inch, and the
    // bottom margin gets a full inch.
    format.leftMargin = readMargin(settings, "LeftMargin", 1080);
    format.rightMargin = readMargin(settings, "RightMargin", 1080);
    format.topMargin = readMargin(settings, "TopMargin", 1080);
    format.bottomMargin = readMargin(settings, "BottomMargin", 1440);
    format.showFooters = static_cast<int32_t>(readSettingInt(settings, kSection, "ShowFooters", 1));
    return format;
}

void writeTextFileFormat(const PageFormat& format) {
    SettingsBatch settings;
    writeSettingInt(settings, kSection, "LeftMargin", format.leftMargin);
    writeSettingInt(settings, kSection, "RightMargin", format.rightMargin);
    writeSettingInt(settings, kSection, "TopMargin", format.topMargin);
    writeSettingInt(settings, kSection, "BottomMargin", format.bottomMargin);
    writeSettingInt(settings, kSection, "ShowFooters", format.showFooters);
}
